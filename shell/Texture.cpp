#include "shell/Texture.h"

#include <algorithm>
#include <vector>

#include "core/Assert.h"
#include "shell/CheckText.h"
#include "shell/ImagePrefetch.h"
#include "shell/TextureDevice.h"

Rect Texture::GetInnerRectangle() {
    Assert(false);
    return Rect(0, 0, 0, 0);
}

std::map<std::string, Texture::MemberSet>& Texture::GroupMembers() {
    static std::map<std::string, MemberSet> members;
    return members;
}

std::set<std::string>& Texture::LoadedGroups() {
    static std::set<std::string> loaded;
    return loaded;
}

std::set<std::string>& Texture::GroupsInSteps() {
    static std::set<std::string> inSteps;
    return inSteps;
}

std::vector<std::pair<std::string, ObjectWeakPointer<Texture>>>& Texture::WaitingUses() {
    static std::vector<std::pair<std::string, ObjectWeakPointer<Texture>>> waiting;
    return waiting;
}

std::vector<ObjectWeakPointer<Texture>>& Texture::DeferredLoads() {
    static std::vector<ObjectWeakPointer<Texture>> deferred;
    return deferred;
}

int& Texture::DeferringDepth() {
    static int depth = 0;
    return depth;
}

void Texture::BeginDeferredLoads() { ++DeferringDepth(); }

void Texture::EndDeferredLoads() {
    if (DeferringDepth() > 0) --DeferringDepth();
    if (DeferringDepth() == 0) LoadDeferred();
}

void Texture::LoadDeferred() {
    // A load may use another picture: the list is taken first.
    std::vector<ObjectWeakPointer<Texture>> deferred;
    deferred.swap(DeferredLoads());
    for (const ObjectWeakPointer<Texture>& texture : deferred) {
        if (Texture* alive = texture.Get()) alive->LoadIfInUse();
    }
}

bool Texture::DefersLoad(Texture* texture) {
    const Rect known = texture->GetKnownRectangle();
    if (DeferringDepth() == 0 || known.width <= 0 || known.height <= 0) return false;
    DeferredLoads().emplace_back(texture);
    texture->DecodeAhead();
    return true;
}

bool Texture::WaitsForStep(const Texture* texture) {
    for (const auto& waiting : WaitingUses()) {
        if (waiting.second.Get() == texture) return true;
    }
    return false;
}

bool Texture::DropWaitingUse(const std::string& groupName, const ObjectWeakPointer<Texture>& member) {
    auto& waiting = WaitingUses();
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        if (it->first == groupName && it->second.Get() == member.Get()) {
            waiting.erase(it);
            return true;
        }
    }
    return false;
}

void Texture::JoinGroup(const std::string& groupName) {
    MemberSet& memberSet = GroupMembers()[groupName];
    const ObjectWeakPointer<Texture> self(this);
    CHECK_TEXT(memberSet.find(self) == memberSet.end(), "memberSet.find(this) == memberSet.end()");
    if (memberSet.find(self) != memberSet.end()) return;
    static long joined = 0;
    memberSet.emplace(self, ++joined);
    // A loaded group holds one use of each member, also of one that joins late.
    if (IsGroupLoaded(groupName)) AddReference();
}

void Texture::LeaveGroup(const std::string& groupName) {
    auto group = GroupMembers().find(groupName);
    const ObjectWeakPointer<Texture> self(this);
    const bool member = group != GroupMembers().end() && group->second.find(self) != group->second.end();
    if (!member) {
        CHECK_TEXT(false, "memberSet.find(this) != memberSet.end()");
        return;
    }
    group->second.erase(self);
    if (group->second.empty()) GroupMembers().erase(group);
    if (IsGroupLoaded(groupName) && !DropWaitingUse(groupName, self)) RemoveReference();
}

namespace {
// A member's size as known without loading it.
Rect KnownRectangle(Texture* member) { return member == nullptr ? Rect() : member->GetKnownRectangle(); }

// A member's share of a step: its known area; one read on query counts as a small picture.
long long StepArea(const Rect& rect) {
    return std::max(64LL * 64LL, static_cast<long long>(rect.width) * rect.height);
}

// The members in the order they joined.
std::vector<ObjectWeakPointer<Texture>> InJoiningOrder(const std::map<ObjectWeakPointer<Texture>, long>& set) {
    std::vector<std::pair<long, ObjectWeakPointer<Texture>>> joined;
    for (const auto& member : set) joined.emplace_back(member.second, member.first);
    std::sort(joined.begin(), joined.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ObjectWeakPointer<Texture>> result;
    for (const auto& member : joined) result.push_back(member.second);
    return result;
}

// The members as hard pointers, in the order they joined, so a use that unloads cannot disturb
// the walk.
std::vector<Texture*> Members(const std::map<ObjectWeakPointer<Texture>, long>& set) {
    std::vector<Texture*> result;
    for (const ObjectWeakPointer<Texture>& member : InJoiningOrder(set)) result.push_back(member.Get());
    return result;
}

// The device makes room for the pictures whose size is known before they come: a page grows once
// for them all (its memory ready ahead where they come in steps), not by an eighth each time one
// finds it full.
void ReserveRoomFor(const std::vector<Texture*>& members) {
    std::vector<std::pair<UINT, UINT>> sizes;
    for (Texture* texture : members) {
        const Rect rect = KnownRectangle(texture);
        if (rect.width > 0 && rect.height > 0) sizes.emplace_back(rect.width, rect.height);
    }
    TextureDevice::ReserveTextures(sizes);
}
}  // namespace

void Texture::UploadGroup(const std::string& groupName) {
    if (GroupsInSteps().find(groupName) != GroupsInSteps().end()) {
        for (auto& waiting = WaitingUses();;) {
            const auto member = std::find_if(waiting.begin(), waiting.end(),
                                             [&groupName](const auto& use) { return use.first == groupName; });
            if (member == waiting.end()) return;
            Texture* const texture = member->second.Get();
            waiting.erase(member);
            if (texture != nullptr) texture->AddReference();
        }
    }
    const bool notLoaded = LoadedGroups().find(groupName) == LoadedGroups().end();
    CHECK_TEXT(notLoaded, "_loadedGroups.find(groupName) == _loadedGroups.end()");
    if (!notLoaded) return;  // a second upload would add a second use to every member
    CHECK_TEXT(GroupMembers().find(groupName) != GroupMembers().end(),
               "_groupMembers.find(groupName) != _groupMembers.end()");
    const std::vector<Texture*> members = Members(GroupMembers()[groupName]);
    ReserveRoomFor(members);
    for (Texture* member : members) member->AddReference();
    LoadedGroups().insert(groupName);
}

namespace {
long groupsUploadedInSteps = 0;
}  // namespace

long Texture::GroupsUploadedInSteps() { return groupsUploadedInSteps; }

void Texture::UploadGroupInSteps(const std::string& groupName) {
    const bool notLoaded = LoadedGroups().find(groupName) == LoadedGroups().end();
    CHECK_TEXT(notLoaded, "_loadedGroups.find(groupName) == _loadedGroups.end()");
    if (!notLoaded) return;
    CHECK_TEXT(GroupMembers().find(groupName) != GroupMembers().end(),
               "_groupMembers.find(groupName) != _groupMembers.end()");
    // The largest first: a screen shown meanwhile gets its background before the small pieces.
    std::vector<std::pair<long long, ObjectWeakPointer<Texture>>> members;
    for (const ObjectWeakPointer<Texture>& member : InJoiningOrder(GroupMembers()[groupName])) {
        members.emplace_back(StepArea(KnownRectangle(member.Get())), member);
    }
    std::stable_sort(members.begin(), members.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Texture*> ordered;
    for (const auto& member : members) {
        WaitingUses().emplace_back(groupName, member.second);
        ordered.push_back(member.second.Get());
    }
    LoadedGroups().insert(groupName);
    GroupsInSteps().insert(groupName);
    ++groupsUploadedInSteps;
    ReserveRoomFor(ordered);
    // Their pictures are decoded on the side meanwhile, in the order of the steps.
    for (const auto& member : members) {
        if (Texture* texture = member.second.Get()) texture->DecodeAhead();
    }
}

bool Texture::GiveGroupUses(long long pixels) {
    auto& waiting = WaitingUses();
    if (waiting.empty()) {
        ImagePrefetch::DropAll();  // what a released group left
        return true;
    }
    long long given = 0;
    while (!waiting.empty()) {
        Texture* member = waiting.front().second.Get();
        const long long area = StepArea(KnownRectangle(member));
        if (given > 0 && given + area > pixels) return false;
        given += area;
        waiting.erase(waiting.begin());
        if (member != nullptr) member->AddReference();
    }
    return true;
}

void Texture::ReleaseGroup(const std::string& groupName) {
    const bool loaded = LoadedGroups().find(groupName) != LoadedGroups().end();
    CHECK_TEXT(loaded, "_loadedGroups.find(groupName) != _loadedGroups.end()");
    if (!loaded) return;  // a release without an upload would take uses that were never given
    CHECK_TEXT(GroupMembers().find(groupName) != GroupMembers().end(),
               "_groupMembers.find(groupName) != _groupMembers.end()");
    for (Texture* member : Members(GroupMembers()[groupName])) {
        if (DropWaitingUse(groupName, ObjectWeakPointer<Texture>(member))) {
            member->LoadIfInUse();  // used elsewhere meanwhile: no step is coming for it
        } else {
            member->RemoveReference();
        }
    }
    LoadedGroups().erase(groupName);
    GroupsInSteps().erase(groupName);
}

bool Texture::IsGroupLoaded(const std::string& groupName) {
    return LoadedGroups().find(groupName) != LoadedGroups().end();
}

int Texture::GetGroupMemberCount(const std::string& groupName) {
    auto group = GroupMembers().find(groupName);
    return group == GroupMembers().end() ? 0 : static_cast<int>(group->second.size());
}

bool Texture::HasGroup(const std::string& groupName) { return GroupMembers().find(groupName) != GroupMembers().end(); }
