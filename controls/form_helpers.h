#pragma once

#include "twips.h"

#include <QString>
#include <QWidget>

#include <initializer_list>

namespace zykgen {

// Gives a control its name, the one code and tests know it by, and places
// it in its container, in twips. Returns the control.
template<typename Control>
Control *placed(Control *control, const char *name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(twipsRect(left, top, width, height));
    return control;
}

// Tab moves through the controls in the order given.
inline void chainTabOrder(std::initializer_list<QWidget *> order)
{
    QWidget *previous = nullptr;
    for (QWidget *next : order) {
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

} // namespace zykgen
