#pragma once

#include "platform/ui/Application.h"

// A window's handler as Qt calls it, for `connect`: an error the handler
// raises is shown in the default error dialog at the handler's own boundary.
// Qt's frames between the event loop and a handler (signal emission, event
// delivery) are not exception-safe, so nothing may be thrown through them.
template <class Receiver> auto handler(Receiver *receiver, void (Receiver::*method)())
{
    return [receiver, method] { Application::runHandled([receiver, method] { (receiver->*method)(); }); };
}
