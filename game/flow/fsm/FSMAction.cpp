/*
 * Turns the runtime type of an action into a short readable name: typeid gives the mangled name of
 * the concrete class, the C++ ABI demangles it, and a scan cuts off the namespaces.
 */
#include "game/flow/fsm/FSMAction.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace Common::FSM {

std::string FSMAction::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    // Keep the last name outside any template brackets: "A::B::Action" -> "Action".
    int depth = 0;
    // For "A::B<C::D>" start becomes 3, and the inner "::" is ignored at depth 1, giving
    // "B<C::D>".
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<') {
            ++depth;
        } else if (name[i] == '>') {
            --depth;
        } else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return name.substr(start);
}

} // namespace Common::FSM
