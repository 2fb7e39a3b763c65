#pragma once
// The picture interface most of the game draws with, and the registry of texture load groups.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Color.h"
#include "core/FPoint.h"
#include "core/Object.h"
#include "core/ObjectSmartPointer.h"
#include "core/Point.h"
#include "core/Rect.h"

// A float rectangle by its edges: texture coordinates as a source, logical coordinates as a destination.
struct FRect {
    float xStart = 0.0f;
    float xEnd = 0.0f;
    float yStart = 0.0f;
    float yEnd = 0.0f;
    FRect() = default;
    FRect(float xStart_, float xEnd_, float yStart_, float yEnd_)
        : xStart(xStart_), xEnd(xEnd_), yStart(yStart_), yEnd(yEnd_) {}
};

struct ColoredPoint {
    float x = 0.0f;
    float y = 0.0f;
    Color color;
    ColoredPoint() = default;
    ColoredPoint(float x_, float y_, const Color& color_) : x(x_), y(y_), color(color_) {}
};

class Texture : public Interface {
public:
    virtual void AddReference() = 0;
    virtual void RemoveReference() = 0;
    virtual void Load() = 0;
    virtual void Unload() = 0;
    // Loads a texture in use whose load waited for its step of a group (see AddReference).
    virtual void LoadIfInUse() {}
    // Has the picture decoded on the side when a load of it is soon to come and it is not loaded.
    virtual void DecodeAhead() {}
    virtual Rect GetRectangle() = 0;
    // The size when it is known without loading the picture; else empty.
    virtual Rect GetKnownRectangle() { return Rect(0, 0, 0, 0); }
    // The picture's file when it cannot be read (told once by the loader; the texture draws nothing
    // and has no size), else empty. Known from the header's reading or the first load.
    virtual std::string UnreadableFile() { return std::string(); }
    // The same, its pixels read now when no load has read them yet (a header that reads says
    // nothing of them): what is made of the picture knows before it is made. Told as a load tells it;
    // pixels decoded on the side (AskPixels) wait for the load.
    virtual std::string CheckPixels() { return UnreadableFile(); }
    // Has the pixels that no load has read yet decoded on the side for a CheckPixels soon to come;
    // false when there are none to read.
    virtual bool AskPixels() { return false; }
    // The picture's file, empty for one made in memory.
    virtual std::string FileName() { return std::string(); }
    // Only a texture placed inside a transparent area has an inner part.
    virtual Rect GetInnerRectangle();
    virtual void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float u1, float v1,
                              float u2, float v2, float u3, float v3) = 0;
    // Corners in the order that takes (xStart, yStart), (xEnd, yStart), (xStart, yEnd), (xEnd, yEnd).
    virtual void DrawColoredQuad(const ColoredPoint& p1, const ColoredPoint& p2, const ColoredPoint& p3,
                                 const ColoredPoint& p4, const FRect& src) = 0;
    virtual void DrawQuad(const FPoint& p1, const FPoint& p2, const FPoint& p3, const FPoint& p4,
                          const FRect& src) = 0;
    virtual void Draw(const FRect& dst, const FRect& src) = 0;
    virtual void Draw(const Rect& dst, const FRect& src) = 0;
    virtual void Draw(const FPoint& p) = 0;
    virtual void Draw(const Point& p) = 0;
    virtual void DrawSilhouette(const Rect& dst, const FRect& src) = 0;
    virtual void DrawSilhouette(const Point& p) = 0;
    virtual bool IsPointOpaque(const Point& p) = 0;
    virtual bool IsPointTransparent(const Point& p) = 0;

    // Load groups: every member gets one use while its group is uploaded. A group uploaded in steps
    // before: its members still waiting get their use now.
    static void UploadGroup(const std::string& groupName);
    static void ReleaseGroup(const std::string& groupName);
    // As UploadGroup, but the members get their uses later, a few at a time (GiveGroupUses): the
    // group counts as uploaded at once, and its release takes back only the uses given.
    static void UploadGroupInSteps(const std::string& groupName);
    // How many groups have been uploaded in steps since the start: a screen shown with its
    // pictures to come.
    static long GroupsUploadedInSteps();
    // Gives waiting members of groups uploaded in steps their use, as many as hold about the given
    // pixels (one at least): a screen's pictures arrive after as many frames on any machine, whatever
    // memory the device has made ready for them. True when none waits.
    static bool GiveGroupUses(long long pixels);
    static bool IsGroupLoaded(const std::string& groupName);
    // While on, a first use of a picture whose size is known loads it only at EndDeferredLoads, its
    // pixels decoded meanwhile on the side (DecodeAhead): a screen's pictures decode while it is
    // built. Hit tests load at once. Calls nest.
    static void BeginDeferredLoads();
    static void EndDeferredLoads();
    // Loads what waits for EndDeferredLoads now (before a draw while loads are deferred).
    static void LoadDeferred();
    // Members of the group now; 0 when the group is not in the registry.
    static int GetGroupMemberCount(const std::string& groupName);
    static bool HasGroup(const std::string& groupName);

protected:
    // Whether the texture is a member of a group uploaded in steps whose use is still to come.
    static bool WaitsForStep(const Texture* texture);
    // Whether the first use of the texture leaves its load to EndDeferredLoads; then it is queued.
    static bool DefersLoad(Texture* texture);
    void JoinGroup(const std::string& groupName);
    void LeaveGroup(const std::string& groupName);

private:
    // A group's members, each with the number of its joining: a group's members load in the order
    // they joined, the same in every run (their addresses are not).
    using MemberSet = std::map<ObjectWeakPointer<Texture>, long>;
    static std::map<std::string, MemberSet>& GroupMembers();
    static std::set<std::string>& LoadedGroups();
    static std::set<std::string>& GroupsInSteps();
    // Members of groups uploaded in steps still without their use, by group, in upload order.
    static std::vector<std::pair<std::string, ObjectWeakPointer<Texture>>>& WaitingUses();
    // Textures whose load waits for EndDeferredLoads.
    static std::vector<ObjectWeakPointer<Texture>>& DeferredLoads();
    static int& DeferringDepth();
    // Takes the member's waiting use of the group out of the queue; false when it had none.
    static bool DropWaitingUse(const std::string& groupName, const ObjectWeakPointer<Texture>& member);
};
