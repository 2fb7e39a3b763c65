/*
 * Base of the definitions; its constructor only asserts a non-null element.
 */
#include "content/Definition.h"

#include "core/Assert.h"

Definition::Definition(const ObjectWeakPointer<XmlElement>& xe) { Assert(xe != NULL, "xe-not-null"); }

Definition::~Definition() = default;
