#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

namespace testsupport {

// Two windows side by side, as on the learner's screen, on a grey ground.
QPixmap SideBySide(QWidget* left, QWidget* right);

// Saves `picture` under `name` in the folder TRALMONA_SCREENSHOTS names, when
// it names one, for a person to look at; fails the test when it is empty or
// cannot be saved.
void KeepPicture(const QPixmap& picture, const QString& name);

}  // namespace testsupport
