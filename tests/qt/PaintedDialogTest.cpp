/*
 * Tests how pictures are drawn. MakeKeyedImage turns a key colour transparent,
 * CTransparentBitmapButton draws its pictures over a CMorvDialog's background, and the dialog
 * scales pictures from its client size. Also checks that resource pictures load at their sizes and
 * that stacked dialogs sit and move together. Fixture builds small images from rows of letters.
 * The PaintedDialog fixture grabs the dialog offscreen, with and without its button, so the two
 * images can be compared pixel by pixel.
 */
#include "qt/CMorvDialog.h"
#include "qt/CTransparentBitmapButton.h"
#include "qt/Pictures.h"

#include "ModalHelper.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QRgb Key = qRgb(255, 0, 255);
const QRgb Red = qRgb(200, 20, 20);
const QRgb Blue = qRgb(20, 20, 200);
const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);

// rows of 'k' key, 'r' red, 'b' blue, '0' black, 'w' white
QImage Fixture(std::initializer_list<const char*> rows)
{
    // The width comes from the first row, so at least one row must be given and each row must be
    // at least that long. Any letter not listed maps to white.
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(std::strlen(*rows.begin()));
    // RGB32 makes every fixture pixel opaque, so any zero alpha seen later comes from
    // MakeKeyedImage.
    QImage image(width, height, QImage::Format_RGB32);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < width; ++x) {
            const char c = row[x];
            image.setPixel(x, y,
                           c == 'k'   ? Key
                           : c == 'r' ? Red
                           : c == 'b' ? Blue
                           : c == '0' ? Black
                                      : White);
        }
        ++y;
    }
    return image;
}

TEST(KeyedImage, keyColourBecomesTransparentAndEverythingElseStays)
{
    // The key point (0,0) is a key pixel, so every key pixel gets alpha 0 while red and blue keep
    // their exact values.
    const QImage keyed = MakeKeyedImage(Fixture({"kkr", "brk"}), QPoint(0, 0));
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(2, 1)), 0);
    EXPECT_EQ(keyed.pixel(2, 0), Red);
    EXPECT_EQ(keyed.pixel(0, 1), Blue);
    EXPECT_EQ(keyed.pixel(1, 1), Red);
}

TEST(KeyedImage, blackKeyMakesWhiteTransparentInstead)
{
    // Here the key point is black, yet black stays opaque and the white pixels become transparent.
    const QImage keyed = MakeKeyedImage(Fixture({"0w0", "wrw"}), QPoint(0, 0));
    EXPECT_EQ(keyed.pixel(0, 0), Black);
    EXPECT_EQ(keyed.pixel(2, 0), Black);
    EXPECT_EQ(qAlpha(keyed.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(0, 1)), 0);
    EXPECT_EQ(keyed.pixel(1, 1), Red);
}

TEST(KeyedImage, keyPixelNeedNotBeTheCorner)
{
    // Point (1,0) is blue, so blue becomes the key: pixel (0,1) goes transparent and red stays.
    const QImage keyed = MakeKeyedImage(Fixture({"rb", "br"}), QPoint(1, 0));
    EXPECT_EQ(keyed.pixel(0, 0), Red);
    EXPECT_EQ(qAlpha(keyed.pixel(0, 1)), 0);
}

// A painted dialog with one picture button over a known background, grabbed offscreen.
class PaintedDialog : public testing::Test
{
protected:
    // m_dialog is declared before m_button, so it exists when the button is created as its child.
    // The dialog then owns and deletes the button.
    PaintedDialog()
        : m_dialog(0, nullptr)
        , m_button(new CTransparentBitmapButton(&m_dialog))
    {
        m_dialog.setFixedSize(257, 462);
        m_button->setGeometry(40, 200, 120, 60);
    }

    // Converted so that pixel() values compare directly with the qRgb constants.
    QImage Grab() { return m_dialog.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The dialog as drawn without the button: what should show through its key pixels.
    QImage GrabWithoutButton()
    {
        // The button is shown again afterwards, so a later Grab includes it.
        m_button->hide();
        QImage image = Grab();
        m_button->show();
        return image;
    }

    CMorvDialog m_dialog;
    CTransparentBitmapButton* m_button;
};

TEST_F(PaintedDialog, buttonShowsBackgroundThroughKeyPixelsAndPictureElsewhere)
{
    // A 4 x 3 picture: border cells are key pixels, with red at (1,1) and blue at (2,2).
    m_button->SetBitmaps(Fixture({"kkkk", "krrk", "kbbk"}));
    const QImage background = GrabWithoutButton();
    const QImage drawn = Grab();
    const QPoint origin = m_button->pos();
    // The key corners (0,0) and (3,2) show exactly what lies behind the button.
    EXPECT_EQ(drawn.pixel(origin + QPoint(0, 0)), background.pixel(origin + QPoint(0, 0)));
    EXPECT_EQ(drawn.pixel(origin + QPoint(3, 2)), background.pixel(origin + QPoint(3, 2)));
    EXPECT_EQ(drawn.pixel(origin + QPoint(1, 1)), Red);
    EXPECT_EQ(drawn.pixel(origin + QPoint(2, 2)), Blue);
    // Beyond the picture, the button leaves the background alone.
    EXPECT_EQ(drawn.pixel(origin + QPoint(30, 30)), background.pixel(origin + QPoint(30, 30)));
}

TEST_F(PaintedDialog, scaleFactorsFollowTheClientSizeAndGrowPicturesRoundedUp)
{
    m_dialog.setFixedSize(2 * 259, 3 * 463);
    m_button->SetBitmaps(Fixture({"krrk", "kbbk"}));
    const QImage drawn = Grab();
    // Each factor is the client size plus one, divided by 259 or 463: 519 / 259 across and 1390 /
    // 463 down.
    EXPECT_FLOAT_EQ(m_dialog.ScaleX(), (2 * 259 + 1) / 259.0f);
    EXPECT_FLOAT_EQ(m_dialog.ScaleY(), (3 * 463 + 1) / 463.0f);
    // 4 x 2.004 and 2 x 3.002, rounded up.
    EXPECT_EQ(m_button->DrawnSize(), QSize(9, 7));
    const QPoint origin = m_button->pos();
    EXPECT_EQ(drawn.pixel(origin + QPoint(2, 1)), Red);
    EXPECT_EQ(drawn.pixel(origin + QPoint(5, 5)), Blue);
}

TEST_F(PaintedDialog, backgroundPictureIsStretchedOverTheWholeClientArea)
{
    // The background is 259 x 463, the same divisors as the scale factors, so at this client size
    // it is drawn 1:1.
    const QImage picture = LoadPicture(ResourceIds::kBackground);
    ASSERT_EQ(picture.size(), QSize(259, 463));
    m_dialog.setFixedSize(259, 463);
    m_button->hide();
    const QImage drawn = Grab();
    for (const QPoint point : {QPoint(0, 0), QPoint(130, 40), QPoint(258, 462), QPoint(100, 300)}) {
        // The alpha is forced opaque before comparing, because the grab is opaque RGB32. At 1:1
        // even the far corner (258,462) matches the picture directly.
        EXPECT_EQ(drawn.pixel(point), picture.pixel(point) | 0xFF000000u) << point.x() << "," << point.y();
    }
}

TEST(PictureButton, picksThePictureByState)
{
    CTransparentBitmapButton button;
    const QImage normal = Fixture({"kr"});
    const QImage selected = Fixture({"kb"});
    const QImage focused = Fixture({"k0"});
    const QImage disabled = Fixture({"kw"});
    // QImage equality compares pixel content, so each state is identified by its second pixel.
    button.SetBitmaps(normal, selected, focused, disabled);
    EXPECT_EQ(button.CurrentPicture(), normal);
    button.setDown(true);
    EXPECT_EQ(button.CurrentPicture(), selected);
    button.setDown(false);
    button.setEnabled(false);
    EXPECT_EQ(button.CurrentPicture(), disabled);

    // Selected wins over disabled, as the state flags are tested in that order.
    button.setDown(true);
    EXPECT_EQ(button.CurrentPicture(), selected);
}

TEST(PictureButton, withOnlyANormalPictureShowsItInEveryState)
{
    CTransparentBitmapButton button;
    const QImage normal = Fixture({"kr"});
    // With only a normal picture, pressed and disabled both fall back to it.
    button.SetBitmaps(normal);
    button.setDown(true);
    EXPECT_EQ(button.CurrentPicture(), normal);
    button.setDown(false);
    button.setEnabled(false);
    EXPECT_EQ(button.CurrentPicture(), normal);
}

TEST(PictureButton, everyPictureOfTheProgramLoadsAtItsSize)
{
    struct Picture
    {
        int id;
        QSize size;
        int depth;
    };
    // Each entry gives a resource id, the size it must load at and its bit depth. A failure names
    // the id.
    const Picture pictures[] = {
        {202, {259, 463}, 24}, {156, {87, 21}, 8},   {157, {87, 21}, 8},   {164, {87, 21}, 8},
        {158, {96, 29}, 8},    {160, {96, 29}, 8},   {163, {96, 29}, 8},   {167, {56, 21}, 8},
        {168, {56, 21}, 8},    {169, {56, 21}, 8},   {184, {130, 38}, 24}, {185, {130, 38}, 24},
        {186, {130, 38}, 24},  {187, {130, 38}, 24}, {188, {130, 38}, 24}, {189, {130, 38}, 24},
        {190, {130, 38}, 24},  {191, {130, 38}, 24}, {204, {76, 21}, 24},  {205, {76, 21}, 24},
        {206, {76, 21}, 24},   {211, {76, 21}, 24},  {214, {76, 21}, 24},  {213, {76, 21}, 24},
        {208, {12, 12}, 24},   {209, {12, 12}, 24},  {210, {223, 87}, 24},
    };
    for (const Picture& p : pictures) {
        const QImage image = LoadPicture(p.id);
        EXPECT_EQ(image.size(), p.size) << p.id;
        // Qt reads a 24-bit file as 32-bit RGB and an 8-bit one as indexed.
        EXPECT_EQ(image.format() == QImage::Format_Indexed8, p.depth == 8) << p.id;
    }
}

TEST(StackedDialogs, eachOpensCentredOnItsOwnerAndTheStackStaysPut)
{
    CMorvDialog bottom(0, nullptr);
    bottom.setFixedSize(257, 462);
    bottom.move(300, 200);
    bottom.show();
    std::vector<std::unique_ptr<CMorvDialog>> stack;
    QWidget* owner = &bottom;
    // Nine dialogs, each owned by the previous one and of the same size. Centred on its owner,
    // each should land exactly at its owner's position.
    for (int i = 0; i < 9; ++i) {
        auto dialog = std::make_unique<CMorvDialog>(0, owner);
        dialog->setFixedSize(257, 462);
        dialog->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->pos(), owner->pos()) << "dialog " << i;
        owner = dialog.get();
        stack.push_back(std::move(dialog));
    }
    // Opening dialogs over it never moves the bottom one.
    EXPECT_EQ(bottom.pos(), QPoint(300, 200));

    CMorvDialog small(0, &bottom);
    small.setFixedSize(101, 60);
    small.show();
    QCoreApplication::processEvents();
    // A smaller dialog is centred, so the centres match rather than the positions.
    EXPECT_EQ(small.geometry().center(), bottom.geometry().center());
    EXPECT_EQ(bottom.pos(), QPoint(300, 200));
    // Each dialog belongs to its owner: the topmost goes first.
    while (!stack.empty()) {
        stack.pop_back();
    }
}

TEST(StackedDialogs, draggingTheTopmostMovesTheWholeStack)
{
    CMorvDialog bottom(0, nullptr);
    CMorvDialog middle(0, &bottom);
    CMorvDialog top(0, &middle);
    for (CMorvDialog* dialog : {&bottom, &middle, &top}) {
        dialog->setFixedSize(257, 462);
        dialog->move(100, 100);
        dialog->show();
        // Waits until each dialog is on screen, so the later move is not mixed up with initial
        // placement.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    // Painted, the dialogs are in place: a move now is the operator's drag.
    QCoreApplication::processEvents();
    top.move(300, 180);
    // The owners follow the topmost dialog to its new position, and the dragged dialog itself
    // stays where it was put.
    EXPECT_TRUE(WaitUntil([&] { return bottom.pos() == top.pos() && middle.pos() == top.pos(); }))
        << "bottom at " << bottom.pos().x() << "," << bottom.pos().y();
    EXPECT_EQ(top.pos(), QPoint(300, 180));
}

}  // namespace
