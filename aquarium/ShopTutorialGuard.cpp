/*
 * Writes the tutorial flag only while storage is loaded and the value is already defined.
 */
#include "aquarium/ShopTutorialGuard.h"

#include "aquarium/StoredValues.h"
#include "core/PermanentStorage.h"

SkipTutorialGuard::~SkipTutorialGuard() {
    if (PermanentStorage::IsLoaded() && Values::WANT_TUTORIAL.IsDefined()) {
        Values::WANT_TUTORIAL.Set(false);
    }
}
