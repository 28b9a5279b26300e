// The root of the layer's object tree and the event type that controls and forms raise.
// Portable: nothing here knows of windows.
#pragma once

#include <functional>

namespace vcl {

class TObject {
public:
    virtual ~TObject() = default;
};

// An event handler; it receives the object that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

}  // namespace vcl
