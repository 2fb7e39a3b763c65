#include "core/ActivePlayerNameString.h"

#include "core/Assert.h"
#include "core/PermanentStorage.h"
#include "core/PlayerName.h"

// Starts as if a player change had just ended, since _isInPlayerChange begins true, so the name is
// read on first use.
ActivePlayerNameString::ActivePlayerNameString() { AfterPlayerChange(); }

ActivePlayerNameString::~ActivePlayerNameString() { AllowDestructor(); }

void ActivePlayerNameString::BeforePlayerChange() {
    Assert(!_isInPlayerChange);
    _isInPlayerChange = true;
    _isNameValid = false;
}

void ActivePlayerNameString::AfterPlayerChange() {
    Assert(_isInPlayerChange);
    _isInPlayerChange = false;
    Assert(!_isNameValid);
}

std::string ActivePlayerNameString::GetValue() {
    Assert(!_isInPlayerChange);
    if (!_isNameValid) {
        _name = ShownPlayerName(PermanentStorage::GetActivePlayerName());
        _isNameValid = true;
        _wasRead = true;
    }
    Assert(_isNameValid);
    return _name;
}

// A name not yet read counts as changed. After a player change the name is read again, and an
// unchanged name revalidates the cache and reports no change.
bool ActivePlayerNameString::IsChanged() {
    if (_isNameValid) {
        return false;
    }
    if (!_wasRead) {
        return true;
    }
    if (_name == ShownPlayerName(PermanentStorage::GetActivePlayerName())) {
        _isNameValid = true;
        return false;
    }
    return true;
}
