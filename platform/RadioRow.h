#pragma once
// A row of radio buttons that share one click handler and tell themselves
// apart by their Tag (the connection choice of the settings, the units of
// the texture editor, the colour modes of the colour editor).

#include "platform/Ui.h"

#include <QString>

#include <initializer_list>

struct TRadioChoice {
    TRadioButton*& Button;  // receives the new button
    QString Caption;
    int Left, Top, Width, Height;  // within the parent
};

// Makes the buttons on parent with Tag 0, 1, ... in the order given and
// checks the first; onClick is given to each only then, so making the row
// runs no handler.
inline void MakeRadioRow(QWidget* parent, std::initializer_list<TRadioChoice> choices, const TNotifyEvent& onClick)
{
    int tag = 0;
    for (const TRadioChoice& c : choices) {
        c.Button = new TRadioButton(parent, c.Caption);
        c.Button->SetBounds(c.Left, c.Top, c.Width, c.Height);
        c.Button->Tag = tag++;
    }
    if (choices.size() == 0) return;
    choices.begin()->Button->SetChecked(true);
    for (const TRadioChoice& c : choices) c.Button->OnClick = onClick;
}
