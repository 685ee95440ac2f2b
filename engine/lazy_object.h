// How the engine builds the objects it creates on first use: into their owner, when absent.
#pragma once

#include "platform/exceptions.h"

#include <memory>

// Builds the object with make() unless the owner holds one. Memory that runs out leaves it absent (the
// object or null); any other exception of the constructor, such as a file that cannot be read, goes to the
// caller.
template <class Object, class Make>
Object* BuildOnFirstUse(std::unique_ptr<Object>& owner, Make make) {
    if (!owner) {
        try {
            owner = make();
        } catch (CMemoryException& e) {
            e.Delete();
        }
    }
    return owner.get();
}

// The same, leaving the object absent whatever the constructor throws: for objects whose failure is
// answered, not raised.
template <class Object, class Make>
Object* BuildOrLeaveAbsent(std::unique_ptr<Object>& owner, Make make) {
    if (!owner) {
        try {
            owner = make();
        } catch (CException& e) {
            e.Delete();
        }
    }
    return owner.get();
}
