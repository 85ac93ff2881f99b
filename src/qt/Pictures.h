#pragma once

#include <QIcon>
#include <QImage>

// Pictures are compiled in by their resource ids (":/res/202.bmp"). A missing id gives a
// null image.
QImage LoadPicture(int id);
QIcon ApplicationIcon();

// The picture with the pixels of its key colour made fully transparent; every other pixel
// keeps its colour, opaque. The key colour is the colour of keyPixel, except that a black
// key makes white the see-through colour (the masked copy compares against the memory
// context's background colour, which stays white when the key is black).
QImage MakeKeyedImage(const QImage& picture, QPoint keyPixel);
