// How the engine builds the objects it creates on first use: into their owner, when absent.
#pragma once

#include "platform/base/exceptions.h"

#include <memory>

// Builds the object with make() unless the owner holds one: the object, or null when the constructor threw
// an exception of the kind Caught. By default only memory that runs out is caught; any other exception of
// the constructor, such as a file that cannot be read, goes to the caller. Objects whose failure is
// answered, not raised, catch every CException. Nothing is remembered: the next call tries again.
template <class Caught = CMemoryException, class Object, class Make>
Object* BuildOnFirstUse(std::unique_ptr<Object>& owner, Make make) {
    if (!owner) {
        try {
            owner = make();
        } catch (Caught& e) {
            e.Delete();
        }
    }
    return owner.get();
}
