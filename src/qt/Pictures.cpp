#include "qt/Pictures.h"

#include <QString>

// Outside any namespace: Q_INIT_RESOURCE declares the registration function where it is
// used. A static library's resources are registered by hand, since nothing else references
// them and the linker would leave them out.
static void RegisterResources()
{
    Q_INIT_RESOURCE(dadudez);
}

QImage LoadPicture(int id)
{
    static const bool registered = (RegisterResources(), true);
    (void)registered;
    return QImage(QStringLiteral(":/res/%1.bmp").arg(id));
}

QIcon ApplicationIcon()
{
    return QIcon(QPixmap::fromImage(LoadPicture(128)));
}

QImage MakeKeyedImage(const QImage& picture, QPoint keyPixel)
{
    QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
    if (keyed.isNull() || !keyed.rect().contains(keyPixel)) {
        return keyed;
    }
    QRgb key = keyed.pixel(keyPixel) | 0xFF000000u;
    if (key == qRgb(0, 0, 0)) {
        key = qRgb(255, 255, 255);
    }
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x) {
            if ((line[x] | 0xFF000000u) == key) {
                line[x] = 0;
            }
        }
    }
    return keyed;
}
