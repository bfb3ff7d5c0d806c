#pragma once
// The value types of the class library's events, without the widgets: the
// mouse button, the keys and buttons held, the sender's root class and the
// handler signatures. Code that only passes events on (the image model's
// editing helpers) includes this header rather than platform/Ui.h.

#include <functional>

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};

// The keys and buttons held during a mouse event.
class TShiftState {
public:
    TShiftState() = default;
    TShiftState(TShiftFlag f) : bits_(f) {}
    bool Contains(TShiftFlag f) const { return (bits_ & f) != 0; }
    TShiftState& operator<<(TShiftFlag f)
    {
        bits_ |= f;
        return *this;
    }
    unsigned Bits() const { return bits_; }
    friend bool operator==(const TShiftState&, const TShiftState&) = default;

private:
    unsigned bits_ = 0;
};

// Root of everything that can be an event's Sender.
class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
