#pragma once
// A player or global value declared once: its stored name, scope, type and default. Code reads
// and writes the value through its declaration; scripts find the default by the stored name.
// Each layer declares the values it uses in its own StoredValues.h (the lowest layer that uses
// a value holds it); a name built at run time is declared as the pattern it is built from. A
// declaration may also say which values of its type the game can use (Usable).

#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/PermanentStorage.h"

// Scope tag of a value kept both globally and for each player (PermanentGlobalLocalVariable).
class GlobalLocal {};

// A value as a declaration sees it: of one of the declared types, or a record (XML), which has no
// default.
using DeclaredValueOf = std::variant<int, bool, float, std::string, std::monostate>;

// The values of a type that the game can use, and what one that it cannot use holds, in the
// player's words ("a whole number below 0"). Without a test every value of the type is usable.
template <class T>
struct Usable {
    std::function<bool(const T&)> test;
    std::string unusable;
};

// What a declaration tells a script and the load: where the value lives, its default, and which
// values of its type are usable (a value that is not is kept aside at load as one of another type).
struct ValueDeclaration {
    bool isGlobal = false;
    bool isLocal = false;
    DeclaredValueOf defaultValue;
    std::function<bool(const DeclaredValueOf&)> isUsable;
    std::string unusable;
};

namespace DeclaredValues {
// The declaration of a stored name, or of the pattern it is built from; nullptr when undeclared.
const ValueDeclaration* Find(const std::string& name);
// Whether the name is built from the prefix and the suffix around a part that is not empty.
bool Fits(const std::string& prefix, const std::string& suffix, const std::string& name);
void AddName(const std::string& name, const ValueDeclaration& declaration);
void AddPattern(const std::string& prefix, const std::string& suffix, const ValueDeclaration& declaration);

template <class Scope>
constexpr bool IsIn(bool global) {
    return global ? !std::is_same<Scope, Local>::value : !std::is_same<Scope, Global>::value;
}
template <class Scope, class T>
ValueDeclaration Declaration(const T& defaultValue, const Usable<T>& usable) {
    ValueDeclaration declaration{IsIn<Scope>(true), IsIn<Scope>(false), defaultValue, nullptr, usable.unusable};
    if (usable.test) {
        declaration.isUsable = [test = usable.test](const DeclaredValueOf& value) { return test(std::get<T>(value)); };
    }
    return declaration;
}

// Whole numbers from low to high; texts among those listed.
Usable<int> Between(int low, int high);
Usable<std::string> OneOf(const std::vector<std::string>& texts);
}  // namespace DeclaredValues

template <class Scope, class T>
class DeclaredValue {
public:
    // A declaration: a namespace-scope constant of a StoredValues.h.
    DeclaredValue(const char* name, T defaultValue, const Usable<T>& usable = Usable<T>())
        : _name(name), _default(std::move(defaultValue)) {
        DeclaredValues::AddName(_name, DeclaredValues::Declaration<Scope>(_default, usable));
    }

    template <class In = Scope>
    const std::string& Name() const {
        static_cast<void>(sizeof(CheckScope<In>));
        return _name;
    }
    const T& Default() const { return _default; }

    // A value of both scopes names the scope of each access: Get<Global>().
    template <class In = Scope>
    T Get() const {
        return PermanentStorage::Get<Checked<In>, T>(_name);
    }
    // Stores the default when the name is not defined, then reads.
    template <class In = Scope>
    T GetOrDef() const {
        return PermanentStorage::GetOrDef<Checked<In>, T>(_name, _default);
    }
    // The stored value, or the default when there is none (which is not stored).
    template <class In = Scope>
    T Peek() const {
        return IsDefined<In>() ? GetOrDef<In>() : _default;
    }
    template <class In = Scope>
    void Set(const T& value) const {
        PermanentStorage::Set<Checked<In>, T>(_name, value);
    }
    template <class In = Scope>
    bool IsDefined() const {
        return PermanentStorage::IsDefined<Checked<In>>(_name);
    }
    template <class In = Scope>
    void Undef() const {
        PermanentStorage::Undef<Checked<In>>(_name);
    }

private:
    template <class In>
    struct CheckScope {
        static_assert(std::is_same<In, Scope>::value ||
                          (std::is_same<Scope, GlobalLocal>::value && !std::is_same<In, GlobalLocal>::value),
                      "the value is not declared in this scope");
        using Type = In;
    };
    template <class In>
    using Checked = typename CheckScope<In>::Type;

    struct Built {};
    DeclaredValue(std::string name, T defaultValue, Built)
        : _name(std::move(name)), _default(std::move(defaultValue)) {}
    template <class, class>
    friend class DeclaredValuePattern;

    std::string _name;
    T _default = T();
};

// Values whose names are built at run time: prefix + part + suffix ("1 Cup", "Neon amount").
template <class Scope, class T>
class DeclaredValuePattern {
public:
    DeclaredValuePattern(const char* prefix, const char* suffix, T defaultValue, const Usable<T>& usable = Usable<T>())
        : _prefix(prefix), _suffix(suffix), _default(std::move(defaultValue)), _usable(usable) {
        DeclaredValues::AddPattern(_prefix, _suffix, DeclaredValues::Declaration<Scope>(_default, _usable));
    }

    DeclaredValue<Scope, T> For(const std::string& part) const {
        return DeclaredValue<Scope, T>(_prefix + part + _suffix, _default, typename DeclaredValue<Scope, T>::Built());
    }
    bool Fits(const std::string& name) const { return DeclaredValues::Fits(_prefix, _suffix, name); }
    const T& Default() const { return _default; }
    // Whether the game can use the value (the load keeps aside one it cannot).
    bool IsUsable(const T& value) const { return !_usable.test || _usable.test(value); }

private:
    std::string _prefix;
    std::string _suffix;
    T _default = T();
    Usable<T> _usable;
};

// An XML element kept for the active player (a record); scripts do not read it.
class DeclaredXmlValue {
public:
    explicit DeclaredXmlValue(const char* name) : _name(name) {
        DeclaredValues::AddName(_name, ValueDeclaration{false, true, std::monostate(), nullptr, std::string()});
    }
    const std::string& Name() const { return _name; }

private:
    std::string _name;
};
