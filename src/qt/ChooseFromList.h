#pragma once

#include "qt/DlListClick.h"

#include <QString>

#include <cstdint>
#include <string>

class CFileStringList;
class QWidget;

// Lets the operator pick one entry of the list in a DlListClick over `owner`. Returns the
// whole entry ("label;id", byte for byte), or the empty text when the operator gave up.
// The list itself is left as it was.
std::string ChooseFromList(QWidget* owner, const CFileStringList& list, const QString& caption,
                           int32_t displayMode);
