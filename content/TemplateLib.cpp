/*
 * Holds every registered template element in one static map by name and instantiates copies of
 * them. Text parameters, a whole "[name]" in an attribute value or text, are replaced by strings.
 * Element parameters, elements named "_name_", are replaced by copies of other elements or are
 * removed. ApplyChanges reads a "changes" element and drives these substitutions on a body.
 * CheckTemplate runs on each template as it is added, and CheckFullyInstantiated checks a finished
 * tree. Template files come in through LoadTemplateFile or LoadTemplates, and each entry's first
 * element becomes a registered copy.
 */
#include "content/TemplateLib.h"

#include <map>
#include <vector>

#include "content/ResourceManager.h"
#include "content/ResourceManagerServices.h"
#include "core/Assert.h"
#include "core/DataFolder.h"
#include "core/PlayerNotice.h"
#include "core/XmlDocument.h"
#include "core/XmlRead.h"
#include "core/XmlUtil.h"

namespace TemplateLib {

namespace {

// "шаблон не полностью инстанциирован - см. [ и ] в not-fully-instantiated.xml"
const char* const NOT_FULLY_INSTANTIATED =
    "\xf8\xe0\xe1\xeb\xee\xed \xed\xe5 \xef\xee\xeb\xed\xee\xf1\xf2\xfc\xfe "
    "\xe8\xed\xf1\xf2\xe0\xed\xf6\xe8\xe8\xf0\xee\xe2\xe0\xed - \xf1\xec. [ \xe8 ] \xe2 "
    "not-fully-instantiated.xml";

// A tree with a leftover parameter is saved under this name in the data folder, and the reported
// error points to it.
const char* const DUMP_FILE = "not-fully-instantiated.xml";

std::map<std::string, ObjectSmartPointer<XmlElement>>& AllTemplates() {
    // Built on first call, so a template added during any static initialization finds the map
    // ready.
    static std::map<std::string, ObjectSmartPointer<XmlElement>> allTemplates;
    return allTemplates;
}

// The next bracket pair at or after from; false at the end or after a reported syntax fault.
bool NextPair(const std::string& text, std::size_t from, std::size_t& open, std::size_t& close) {
    // The two brackets are searched separately from the same start. For "a]b[c]" from 0, open is 3
    // and close is 1; this is asserted and ends the scan with false.
    const std::size_t openPos = text.find('[', from);
    const std::size_t closePos = text.find(']', from);
    // Text with neither bracket left ends the scan normally.
    if (openPos == std::string::npos && closePos == std::string::npos) return false;
    Assert(openPos != std::string::npos);
    Assert(closePos != std::string::npos);
    Assert(openPos < closePos);
    if (openPos == std::string::npos || closePos == std::string::npos || openPos > closePos) return false;
    open = openPos;
    close = closePos;
    return true;
}

void CheckPairs(const std::string& text) {
    std::size_t open = 0;
    std::size_t close = 0;
    std::size_t from = 0;
    while (NextPair(text, from, open, close)) {
        // Each pair, brackets included, must be at least three characters, so "[]" is asserted.
        const std::string param = text.substr(open, close - open + 1);
        Assert(param.length() >= 3, "param-length-from-3");
        from = close + 1;
    }
}

// Replaces every pair equal to what; an inserted value is never scanned again.
bool Substitute(std::string& text, const std::string& what, const std::string& value) {
    bool changed = false;
    std::size_t open = 0;
    std::size_t close = 0;
    std::size_t from = 0;
    while (NextPair(text, from, open, close)) {
        // The whole pair, brackets included, is compared with what. For "a[n]b" with what "[n]"
        // and value "12", open is 1 and close is 3; the text becomes "a12b" and the scan resumes
        // at 3, just after the value.
        if (text.compare(open, close - open + 1, what) == 0) {
            text.replace(open, close - open + 1, value);
            from = open + value.length();
            changed = true;
        } else {
            // A pair holding another parameter is left for a later change.
            from = close + 1;
        }
    }
    return changed;
}

// A text parameter, its value, and whether it met a pair of its own.
struct TextChange {
    std::string what;
    std::string value;
    // Set once any pair matched; DefineTexts asserts it for every change.
    bool isChanged = false;
};

// Text without a bracket holds no pair and no bracket fault: most values of a tree.
bool HasBracket(const std::string& text) { return text.find_first_of("[]") != std::string::npos; }

// Substitutes the changes one after the other, as walks of one change each would; false when none
// met a pair.
bool SubstituteAll(std::string& text, std::vector<TextChange>& changes) {
    bool changed = false;
    for (TextChange& change : changes) {
        // A later change scans the text the earlier ones left, inserted values included. With
        // "[a]" to "[b]" and then "[b]" to "x", "[a]" ends as "x".
        if (Substitute(text, change.what, change.value)) {
            change.isChanged = true;
            changed = true;
        }
    }
    return changed;
}

// One walk for all the changes: a value depends on its own text only, so the tree ends as after a
// walk per change.
void DefineTextIn(XmlElement& element, std::vector<TextChange>& changes) {
    // The template attribute of a defineText element names a parameter itself, so it is never
    // substituted.
    const bool isDefineText = element.NameRef() == "defineText";
    XmlAttribute* attribute = element.FirstAttributeRaw();
    while (!attribute->IsBarrier()) {
        // The next attribute is taken first, because the current one may be replaced.
        XmlAttribute* next = attribute->NextRaw();
        if (!(isDefineText && attribute->NameRef() == "template") && HasBracket(attribute->ValueRef())) {
            std::string text = attribute->ValueRef();
            if (SubstituteAll(text, changes)) {
                attribute->MarkVisited();  // the replaced attribute goes unread
                const std::string name = attribute->NameRef();
                element.ReplaceAttribute(name, text);
            }
        }
        attribute = next;
    }
    XmlNode* node = element.FirstChildRaw();
    while (!node->IsBarrier()) {
        // The next node is taken before the current one is replaced, so the walk goes on among the
        // original siblings.
        XmlNode* next = node->NextRaw();
        if (auto* child = dynamic_cast<XmlElement*>(node)) {
            DefineTextIn(*child, changes);
        } else if (auto* text = dynamic_cast<XmlText*>(node)) {
            if (HasBracket(text->ValueRef())) {
                std::string changed = text->ValueRef();
                if (SubstituteAll(changed, changes)) {
                    node->MarkVisitedTree();
                    // The old text is marked read and swapped for a new node holding the
                    // substituted value.
                    node->Replace(ObjectSmartPointer<XmlNode>(new XmlText(changed)));
                }
            }
        } else if (dynamic_cast<XmlComment*>(node) == nullptr) {
            // Only elements, text and comments are expected in a template.
            Assert(false);
        }
        node = next;
    }
}

// Each change is checked as DefineText checks one.
void DefineTexts(const ObjectWeakPointer<XmlElement>& where, std::vector<TextChange>& changes) {
    for (const TextChange& change : changes) {
        Assert(where != NULL);
        Assert(IsTextParameter(change.what));
    }
    // A null target changes nothing once the assertions have run.
    if (where == NULL) return;
    DefineTextIn(*where, changes);
    // Every change must have met at least one pair somewhere in the tree.
    for (const TextChange& change : changes) Assert(change.isChanged, "is-changed");
}

void DefineElementIn(XmlElement& element, const std::string& what, const ObjectWeakPointer<XmlElement>& value,
                     bool& isChanged) {
    XmlNode* node = element.FirstChildRaw();
    while (!node->IsBarrier()) {
        XmlNode* next = node->NextRaw();
        if (auto* child = dynamic_cast<XmlElement*>(node)) {
            // A matching element is replaced by a copy of value and not entered, so parameters
            // inside that copy stay as they are. Other elements are searched further down.
            if (child->NameRef() == what) {
                node->MarkVisitedTree();
                node->Replace(ObjectSmartPointer<XmlNode>(new XmlElement(value)));
                isChanged = true;
            } else {
                DefineElementIn(*child, what, value, isChanged);
            }
        }
        node = next;
    }
}

void RemoveElementIn(XmlElement& element, const std::string& what, bool& isChanged) {
    XmlNode* node = element.FirstChildRaw();
    while (!node->IsBarrier()) {
        XmlNode* next = node->NextRaw();
        if (auto* child = dynamic_cast<XmlElement*>(node)) {
            if (child->NameRef() == what) {
                // The removed node is held until it is marked read and is released when removed
                // goes out of scope.
                ObjectSmartPointer<XmlNode> removed = node->Remove();
                removed->MarkVisitedTree();
                isChanged = true;
            } else {
                RemoveElementIn(*child, what, isChanged);
            }
        }
        node = next;
    }
}

// Throws at the first leftover parameter (the caller holds an assert-throw scope).
void CheckInstantiated(XmlElement& element) {
    const std::string elementName = element.NameRef();
    Assert(!IsElementParameter(elementName));
    const bool isDefineText = elementName == "defineText";
    for (XmlAttribute* a = element.FirstAttributeRaw(); !a->IsBarrier(); a = a->NextRaw()) {
        const std::string attrValue = a->ValueRef();
        // A defineText template attribute must be exactly one pair: its first ']' is the last
        // character and its last '[' is the first.
        if (isDefineText && a->NameRef() == "template") {
            Assert(attrValue.find(']') == attrValue.length() - 1);
            Assert(attrValue.rfind('[') == 0);
            continue;
        }
        // The last '[' and the first ']' frame the part that is checked. For "id[frameId]" they
        // give "[frameId]", the one parameter allowed to remain.
        const std::size_t startPos = attrValue.rfind('[');
        const std::size_t endPos = attrValue.find(']');
        if (startPos == std::string::npos && endPos == std::string::npos) continue;
        Assert(startPos != std::string::npos && endPos != std::string::npos);
        Assert(startPos < endPos);
        const std::string substr = attrValue.substr(startPos, endPos - startPos + 1);
        Assert(substr == "[frameId]", "substr-is-frameid");
    }
    for (XmlNode* n = element.FirstChildRaw(); !n->IsBarrier(); n = n->NextRaw()) {
        if (auto* child = dynamic_cast<XmlElement*>(n)) {
            CheckInstantiated(*child);
        } else if (auto* text = dynamic_cast<XmlText*>(n)) {
            const std::string textValue = text->ValueRef();
            // Text nodes must hold no bracket at all.
            Assert(textValue.find('[') == std::string::npos);
            Assert(textValue.find(']') == std::string::npos);
        } else if (dynamic_cast<XmlComment*>(n) == nullptr) {
            Assert(false);
        }
    }
}

}  // namespace

bool IsElementParameter(const std::string& name) {
    // An empty name is asserted and counts as no parameter.
    Assert(name.length() > 0);
    if (name.empty()) return false;
    // A name starting or ending with '_' must then have exactly one '_' at each end and at least
    // three characters. "_item_" passes, while "_item" and "__item_" are asserted.
    if (name[0] != '_' && name[name.length() - 1] != '_') return false;
    Assert(name.length() >= 3, "name-length-from-3");
    Assert(name[0] == '_');
    if (name.length() >= 2) {
        Assert(name[1] != '_');
        Assert(name[name.length() - 2] != '_');
    }
    Assert(name[name.length() - 1] == '_');
    return true;
}

bool IsTextParameter(const std::string& name) {
    // Any bracket makes the name a text parameter, which must then be one pair spanning the whole
    // name, as in "[level]".
    const std::size_t openPos = name.rfind('[');
    const std::size_t closePos = name.find(']');
    if (openPos == std::string::npos && closePos == std::string::npos) return false;
    Assert(name.length() >= 3, "name-length-from-3");
    Assert(openPos == 0, "open-pos-is-0");
    Assert(closePos == name.length() - 1, "close-pos-is-name-length-1");
    return true;
}

void CheckTemplate(const ObjectWeakPointer<XmlElement>& xe) {
    Assert(xe != NULL, "xe-not-null");
    if (xe == NULL) return;
    XmlElement& element = *xe;
    // A parameter element is a placeholder and must be empty, with no attributes and no child
    // nodes.
    if (IsElementParameter(element.NameRef())) {
        XmlCheck(element.FirstAttributeRaw()->IsBarrier(), "xe->GetFirstAttribute() == NULL");
        XmlCheck(!element.HasChildNodes(), "xe->GetFirstChildNode() == NULL");
        return;
    }
    // Every bracket pair in attribute values and text is checked, down the whole tree.
    for (XmlAttribute* a = element.FirstAttributeRaw(); !a->IsBarrier(); a = a->NextRaw()) CheckPairs(a->ValueRef());
    for (XmlNode* n = element.FirstChildRaw(); !n->IsBarrier(); n = n->NextRaw()) {
        if (auto* child = dynamic_cast<XmlElement*>(n)) {
            CheckTemplate(ObjectWeakPointer<XmlElement>(child));
        } else if (auto* text = dynamic_cast<XmlText*>(n)) {
            CheckPairs(text->ValueRef());
        } else if (dynamic_cast<XmlComment*>(n) == nullptr) {
            Assert(false);
        }
    }
}

void AddTemplate(const ObjectSmartPointer<XmlElement>& element, const std::string& templateName) {
    auto& _allTemplates = AllTemplates();
    // When assertions do not stop the run, a repeated name replaces the earlier entry.
    Assert(_allTemplates.find(templateName) == _allTemplates.end(), "all-templates-find-template-name-is-all");
    Assert(templateName.find('[') == std::string::npos, "template-name-find-char-is-string-npos");
    Assert(templateName.find(']') == std::string::npos);
    // CheckTemplate asserts on a null element, but the null is still stored, and CopyTemplate
    // treats such an entry as missing.
    CheckTemplate(element);
    // Registered templates are read by copying; their own read marks mean nothing.
    if (element != NULL) element->MarkVisitedTree();
    _allTemplates[templateName] = element;
    ContentLoad::Step();
}

void RemoveTemplate(const std::string& templateName) {
    auto& _allTemplates = AllTemplates();
    auto i = _allTemplates.find(templateName);
    // An unknown name is asserted and then ignored.
    Assert(i != _allTemplates.end());
    if (i == _allTemplates.end()) return;
    // The entry leaves the map before the element goes.
    ObjectSmartPointer<XmlElement> element = i->second;
    _allTemplates.erase(i);
}

void RemoveAllTemplates() {
    auto& _allTemplates = AllTemplates();
    // Release one entry at a time: each element leaves the map before it goes.
    while (!_allTemplates.empty()) {
        ObjectSmartPointer<XmlElement> element = _allTemplates.begin()->second;
        _allTemplates.erase(_allTemplates.begin());
    }
}

// Unlike GetTemplate, this reports nothing for a missing name.
bool HasTemplate(const std::string& templateName) { return AllTemplates().count(templateName) != 0; }

namespace {
// A template that content names and no template file holds: what needs it is left out.
void TellMissing(const std::string& templateName) {
    // A missing template is reported twice: in the error log, and to the player as a fault of the
    // template files.
    ReportError("Template " + templateName + " not found");
    PlayerNotice::TellFileFault("The template \"" + templateName + "\"",
                                "no template file of the game holds it; what needs it is left out");
}
}  // namespace

// Returns the registered element itself, not a copy, so changing it changes what every later
// CopyTemplate gives.
ObjectWeakPointer<XmlElement> GetTemplate(const std::string& templateName) {
    auto& _allTemplates = AllTemplates();
    auto i = _allTemplates.find(templateName);
    if (i == _allTemplates.end()) {
        TellMissing(templateName);
        return ObjectWeakPointer<XmlElement>();
    }
    Assert(i->second != NULL);
    return i->second;
}

ObjectSmartPointer<XmlElement> CopyTemplate(const std::string& templateName) {
    auto& _allTemplates = AllTemplates();
    auto i = _allTemplates.find(templateName);
    if (i == _allTemplates.end() || i->second == NULL) {
        TellMissing(templateName);
        return ObjectSmartPointer<XmlElement>();
    }
    // A fresh copy for the caller to instantiate; the registered element stays untouched.
    return ObjectSmartPointer<XmlElement>(new XmlElement(ObjectWeakPointer<XmlElement>(i->second)));
}

void DefineText(const ObjectWeakPointer<XmlElement>& where, const std::string& what, const std::string& value) {
    // A single change goes through the same walk and checks as a list of them.
    std::vector<TextChange> changes{TextChange{what, value}};
    DefineTexts(where, changes);
}

void DefineElement(const ObjectWeakPointer<XmlElement>& where, const std::string& what,
                   const ObjectWeakPointer<XmlElement>& value) {
    Assert(where != NULL);
    Assert(IsElementParameter(what));
    // value is checked as a template first; a null target or value then changes nothing.
    CheckTemplate(value);
    if (where == NULL || value == NULL) return;
    bool isChanged = false;
    DefineElementIn(*where, what, value, isChanged);
    Assert(isChanged, "is-changed");
}

void RemoveElement(const ObjectWeakPointer<XmlElement>& where, const std::string& what) {
    Assert(where != NULL);
    Assert(IsElementParameter(what));
    if (where == NULL) return;
    bool isChanged = false;
    RemoveElementIn(*where, what, isChanged);
    Assert(isChanged, "is-changed");
}

void ApplyChanges(const ObjectSmartPointer<XmlElement>& where, const ObjectWeakPointer<XmlElement>& changes) {
    if (changes == NULL) return;
    changes->MarkVisited();
    std::vector<TextChange> texts;
    // Each attribute of the changes element is a text parameter named after it: level="3" replaces
    // "[level]" with "3".
    for (ObjectWeakPointer<XmlAttribute> a = changes->GetFirstAttribute(); a != NULL; a = a->GetNextAttribute()) {
        a->MarkVisited();
        texts.push_back(TextChange{"[" + a->GetName() + "]", a->GetValue()});
    }
    // All attribute changes go in one walk, before any child element is handled.
    if (!texts.empty()) DefineTexts(where, texts);
    for (ObjectWeakPointer<XmlElement> child = changes->GetFirstChildElement(); child != NULL;
         child = child->GetNextElement()) {
        const std::string name = child->GetName();
        if (name == "defineText") {
            const std::string parameter = child->GetStringAttribute("template");
            std::string value;
            // A defineText child takes its value as written from instance, or else from the string
            // registered under instanceResourceName.
            if (child->HasAttribute("instance")) {
                value = child->GetStringAttribute("instance");
            } else if (child->HasAttribute("instanceResourceName")) {
                value = ResourceManager::GetString(child->GetStringAttribute("instanceResourceName"));
            } else {
                Assert(false);
            }
            DefineText(where, parameter, value);
        } else if (name == "defineElement") {
            const std::string parameter = child->GetStringAttribute("template");
            // A defineElement child removes the parameter, puts in the named template, or else
            // puts in its own first child element.
            if (child->GetBoolAttributeOrDef("remove", false)) {
                RemoveElement(where, parameter);
            } else if (child->HasAttribute("instanceTemplateName")) {
                DefineElement(where, parameter, GetTemplate(child->GetStringAttribute("instanceTemplateName")));
            } else {
                DefineElement(where, parameter, child->GetFirstChildElement());
            }
        } else if (name == "changes") {
            // A nested changes element applies to the same body, at its place in the order.
            ApplyChanges(where, child);
        } else {
            Assert(false);
        }
    }
}

void CheckFullyInstantiated(const ObjectWeakPointer<XmlElement>& xe) {
    Assert(xe != NULL, "xe-not-null");
    if (xe == NULL) return;
    try {
        // While the guard lives, a failing assertion in CheckInstantiated arrives here, at the
        // first leftover parameter.
        AssertThrowGuard guard;
        CheckInstantiated(*xe);
    } catch (const AssertionFailedException&) {
        // A copy of the whole tree is saved to the dump file; the document holding it is dropped
        // before the copy is marked read.
        ObjectSmartPointer<XmlElement> copy(new XmlElement(xe));
        {
            ObjectSmartPointer<XmlDocument> document(new XmlDocument(copy));
            document->Save(dataFolder + DUMP_FILE);
        }
        copy->MarkVisitedTree();
        // The copy marked the original read; its readers decide about that.
        xe->ResetVisitedTree();
        ReportError(NOT_FULLY_INSTANTIATED);
    }
}

void LoadTemplateFile(const std::string& fileName) {
    // Templates are copied out of the document, which is released when this returns.
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(fileName));
    LoadTemplates(document->GetRoot());
}

void LoadTemplates(const ObjectWeakPointer<XmlElement>& root) {
    if (root == NULL) return;
    // The root is marked read first; each of its children is expected to be a Template element.
    root->MarkVisited();
    for (ObjectWeakPointer<XmlElement> child = root->GetFirstChildElement(); child != NULL;
         child = child->GetNextElement()) {
        ContentLoad::EntryStarted(child);
        Assert(child->GetName() == "Template", "child-get-name-is-template");
        const std::string templateName = child->GetStringAttribute("templateName");
        // Only the first child element is the body, and a copy of it is registered under
        // templateName.
        ObjectWeakPointer<XmlElement> body = child->GetFirstChildElement();
        // A template without an element has nothing to register.
        Assert(body != NULL);
        if (body == NULL) continue;
        AddTemplate(ObjectSmartPointer<XmlElement>(new XmlElement(body)), templateName);
    }
    ContentLoad::EntryStarted(root);
    // CheckVisited runs over the whole file before its tree is marked read.
    root->CheckVisited();
    root->MarkVisitedTree();
}

}  // namespace TemplateLib
