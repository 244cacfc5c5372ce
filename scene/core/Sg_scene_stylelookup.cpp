// Where a control's style comes from, and the default sheet the program carries.
//
// The order: the name in Resource (scene sheet, default sheet, then any stored object), then the
// scene's sheet, then the default sheet by Resource, by the class's style name and by the parent
// class's. Every comparison ignores case. The default sheet is read from the resource on the
// first lookup that needs it, so a hit by Resource on that very first lookup comes from the later
// step and keeps its ResourceName; later lookups of the name hit the first step, which clears it.
#include "scene/core/Sg_scene_control.h"

#include "scene/core/Sg_scene_iscene.h"
#include "scene/core/Sg_scene_notice.h"
#include "scene/core/Sg_scene_registry.h"
#include "scene/core/Sg_scene_resources.h"
#include "scene/core/Sg_scene_streams.h"
#include "scene/core/Sg_scene_stylesource.h"

#include "platform/rtl/MemoryStream.h"
#include "platform/win/Resources.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

TsgObject* DefaultStyles = nullptr;

namespace {

constexpr const char* kDefaultStyleResource = "defaultsgstyle";

TsgObject* SceneStyleRoot(TsgControl* C) {
    IsgScene* scene = C->Scene();
    TsgResources* style = scene ? scene->GetStyle() : nullptr;
    return style ? style->Root : nullptr;
}

TsgObject* Search(TsgObject* Root, const UnicodeString& Name) {
    return Root && !Name.IsEmpty() ? Root->FindResource(Name) : nullptr;
}

// At most this many objects come of one style a control wears outside every style, the copies
// of the styles worn by the controls inside it included. The largest style of the default sheet
// makes a few hundred; a sheet whose styles each hold two controls wearing the next one would
// otherwise double its copies at every style.
constexpr size_t kMaxObjectsPerStyle = 20000;
// At most this many objects of style copies live at once for the controls of one scene (all
// controls outside every scene count as one): a scene of a few hundred controls each wearing a
// style just under the cap above would still fill the memory. Each scene has a share of its
// own, so a scene that fills its share leaves the program's other windows (a tool's own
// windows beside the scene it shows, a message) styled.
constexpr size_t kMaxLiveStyleObjects = 250000;
// However many scenes there are, the copies of all of them together stay under this: a scene
// that fills its share leaves as much again to the others.
constexpr size_t kMaxLiveStyleObjectsInProcess = 2 * kMaxLiveStyleObjects;
// Below that, what lives is bounded by what the scene shows on its own: every control that
// stands in no style copy (one the program or a scene's text made) may bring this many style
// objects on average, above a floor that any ordinary window stays under. A small text holding
// a few controls that wear a chain of doubling styles then costs tens of megabytes, not the
// whole cap; a list of thousands of rows still styles every row.
constexpr size_t kLiveStyleObjectsFloor = 20000;
constexpr size_t kStyleObjectsPerWearer = 100;
size_t LiveStyleObjects = 0;

// What the style copies of one scene's controls hold.
struct TStyleShare {
    size_t Live = 0;    // objects of the copies counted here
    size_t Wearers = 0; // controls standing in no style copy, counted here
};

// The shares by scene, nullptr for the controls outside every scene. A share is kept while it
// counts anything; the scene is only compared, never reached through it.
std::unordered_map<const IsgScene*, TStyleShare>& StyleShares() {
    static auto* shares = new std::unordered_map<const IsgScene*, TStyleShare>();
    return *shares;
}

size_t LiveStyleObjectsCap(const TStyleShare& Share) {
    return std::min(kMaxLiveStyleObjects,
                    std::max(kLiveStyleObjectsFloor, kStyleObjectsPerWearer * Share.Wearers));
}

// Takes Live objects and, with Wearer, a wearer out of the share of Scene.
void TakeFromShare(const IsgScene* Scene, size_t Live, bool Wearer) {
    auto it = StyleShares().find(Scene);
    if (it == StyleShares().end())
        return;
    it->second.Live -= Live;
    if (Wearer)
        --it->second.Wearers;
    if (it->second.Live == 0 && it->second.Wearers == 0)
        StyleShares().erase(it);
}

struct TStyleSource {
    TsgObject* Source = nullptr;
    // For a control standing in no style copy: the objects made for its style so far, nested
    // copies included (copies since freed stay counted until a recount).
    size_t Made = 0;
    // The objects of the control's own copy, counted in LiveStyleObjects and in the share of
    // OwnIn while it lives.
    size_t Own = 0;
    const IsgScene* OwnIn = nullptr;
    // Counted among the wearers of the share of WearerIn while it lives.
    bool Outermost = false;
    const IsgScene* WearerIn = nullptr;
};

// Which sheet object each control's style clone was copied from.
std::unordered_map<TsgControl*, TStyleSource>& StyleSources() {
    static auto* sources = new std::unordered_map<TsgControl*, TStyleSource>();
    return *sources;
}

// The objects of the tree under Root, leaving out the tree under Skip; counting stops past Limit.
size_t CountStyleObjects(TsgObject* Root, const TsgObject* Skip, size_t Limit) {
    size_t count = 0;
    std::vector<TsgObject*> pending{Root};
    while (!pending.empty() && count <= Limit) {
        TsgObject* o = pending.back();
        pending.pop_back();
        if (!o || o == Skip)
            continue;
        ++count;
        for (int i = 0; i < o->ChildrenCount(); ++i)
            pending.push_back(o->GetChild(i));
    }
    return count;
}

struct TWearersAbove {
    bool WearSource = false;         // a control above wears a copy of the style C would wear
    TsgControl* Outermost = nullptr; // the wearer above that stands in no style copy
};

// The controls above C whose style copies C stands in.
TWearersAbove WearersAbove(TsgControl* C, TsgObject* Source) {
    TWearersAbove above;
    TsgObject* below = C;
    for (TsgObject* o = C->Parent(); o; below = o, o = o->Parent()) {
        if (!o->IsControl())
            continue;
        auto* wearer = static_cast<TsgControl*>(o);
        if (wearer->StyleClone() != below)
            continue;
        above.Outermost = wearer;
        auto it = StyleSources().find(wearer);
        if (it != StyleSources().end() && it->second.Source == Source)
            above.WearSource = true;
    }
    return above;
}

// Whether Made more objects fit in what the style of Outermost may make, counting them in.
bool TakeFromStyleBudget(TsgControl* Outermost, TsgControl* C, size_t Made) {
    TStyleSource& budget = StyleSources()[Outermost];
    if (budget.Made + Made > kMaxObjectsPerStyle) {
        // Copies freed since (styles applied anew) are still counted: count what is there, less
        // the copy C is about to give up.
        budget.Made =
            CountStyleObjects(Outermost->StyleClone(), C->StyleClone(), kMaxObjectsPerStyle);
        if (budget.Made + Made > kMaxObjectsPerStyle)
            return false;
    }
    budget.Made += Made;
    return true;
}

// The name of a style, quoted, for the reasons a control stays unstyled.
AnsiString Quoted(TsgObject* Style) {
    return AnsiString("\"") + AnsiString(Style ? Style->ResourceName() : UnicodeString()) + "\"";
}

AnsiString Unstyled(TsgControl* C) {
    return AnsiString("; the ") + C->ClassName() + " stays unstyled";
}

// The sheet styles written out while a TsgStyleCopyScope lives, by the style.
struct TStyleCopies {
    int Scopes = 0;
    std::unordered_map<TsgObject*, std::unique_ptr<TMemoryStream>> Written;
};

TStyleCopies& StyleCopies() {
    static auto* copies = new TStyleCopies();
    return *copies;
}

// A copy of Source as Source->Clone makes it, read from the style's written form kept for the
// scope.
TsgObject* CloneFromWritten(TsgObject* Source, TComponent* AOwner) {
    std::unique_ptr<TMemoryStream>& written = StyleCopies().Written[Source];
    if (!written) {
        auto binary = std::make_unique<TMemoryStream>();
        Source->WriteForClone(*binary);
        written = std::move(binary);
    }
    TCustomMemoryStream stream(written->Memory(), written->Size());
    return Source->CloneFromWritten(stream, AOwner);
}

// A clone of Source for C, unless C stands inside a copy of Source that a control above wears
// (a style that holds, at any depth, a control wearing that same style would otherwise copy
// itself into itself without end), or the copy would take the style C stands in past its cap
// (distinct styles each holding two controls wearing the next double at every style).
TsgObject* CloneStyle(TsgControl* C, TsgObject* Source, bool FromSheet = true) {
    const TWearersAbove above = WearersAbove(C, Source);
    if (above.WearSource) {
        sgNotice(AnsiString("The style ") + Quoted(Source) +
                 " holds a control wearing that same style" + Unstyled(C));
        return nullptr;
    }
    const size_t made = CountStyleObjects(Source, nullptr, kMaxObjectsPerStyle);
    if (above.Outermost ? !TakeFromStyleBudget(above.Outermost, C, made)
                        : made > kMaxObjectsPerStyle) {
        // Named by the style worn outside every copy, whose budget it is.
        auto outer = above.Outermost ? StyleSources().find(above.Outermost) : StyleSources().end();
        sgNotice(AnsiString("The style ") +
                 Quoted(outer != StyleSources().end() ? outer->second.Source : Source) +
                 " would make more than 20000 objects with the styles of the controls it holds; "
                 "the controls past that stay unstyled");
        return nullptr;
    }
    // Counted in the share of the scene C is in now, whichever it was counted in before.
    const IsgScene* scene = C->Scene();
    TStyleSource& own = StyleSources()[C];
    if (!above.Outermost && (!own.Outermost || own.WearerIn != scene)) {
        if (own.Outermost)
            TakeFromShare(own.WearerIn, 0, true);
        own.Outermost = true;
        own.WearerIn = scene;
        ++StyleShares()[scene].Wearers;
    }
    TStyleShare& share = StyleShares()[scene];
    // The copy C wears now goes with this one.
    const size_t live = share.Live - (own.OwnIn == scene ? own.Own : 0);
    const size_t inProcess = LiveStyleObjects - own.Own;
    if (live + made > LiveStyleObjectsCap(share) ||
        inProcess + made > kMaxLiveStyleObjectsInProcess) {
        sgNotice(AnsiString("The copy of the style ") + Quoted(Source) +
                 " would pass what the scene's controls may bring" + Unstyled(C));
        if (share.Live == 0 && share.Wearers == 0)
            StyleShares().erase(scene);
        return nullptr;
    }
    if (own.OwnIn != scene)
        TakeFromShare(own.OwnIn, own.Own, false);
    share.Live = live + made;
    own.Source = Source;
    own.Made = made;
    own.Own = made;
    own.OwnIn = scene;
    LiveStyleObjects = inProcess + made;
    // A style found among the scene's objects may change as they are painted: it is written
    // anew each time.
    if (FromSheet && StyleCopies().Scopes > 0)
        return CloneFromWritten(Source, C);
    return Source->Clone(C);
}

} // namespace

void sgForgetStyleSource(TsgControl* C) {
    auto it = StyleSources().find(C);
    if (it == StyleSources().end())
        return;
    LiveStyleObjects -= it->second.Own;
    TakeFromShare(it->second.OwnIn, it->second.Own, false);
    if (it->second.Outermost)
        TakeFromShare(it->second.WearerIn, 0, true);
    StyleSources().erase(it);
}

bool sgStyleWornAbove(TsgControl* C, TsgObject* Source) {
    return WearersAbove(C, Source).WearSource;
}

TsgObject* LoadDefaultStyles() {
    if (DefaultStyles)
        return DefaultStyles;
    auto bytes = win::FindResource(kDefaultStyleResource);
    if (!bytes || bytes->empty())
        return nullptr;
    // The resource stays mapped for the life of the process.
    TCustomMemoryStream stream(bytes->data(), static_cast<int64_t>(bytes->size()));
    DefaultStyles = CreateObjectFromBinStream(nullptr, stream);
    if (!DefaultStyles)
        sgNotice("The default style sheet cannot be read; controls stay unstyled");
    return DefaultStyles;
}

TsgStyleCopyScope::TsgStyleCopyScope() {
    ++StyleCopies().Scopes;
}

TsgStyleCopyScope::~TsgStyleCopyScope() {
    if (--StyleCopies().Scopes == 0)
        StyleCopies().Written.clear();
}

void FreeDefaultStyles() {
    StyleCopies().Written.clear();
    TsgObject* sheet = DefaultStyles;
    DefaultStyles = nullptr;
    if (sheet)
        sheet->Free();
}

TsgObject* TsgControl::GetResourceObject() {
    TsgObject* sceneRoot = SceneStyleRoot(this);
    // 1. The name in Resource, wherever it is stored; a hit must be visual to serve as a style.
    if (!FResource.IsEmpty()) {
        TsgObject* found = Search(sceneRoot, FResource);
        if (!found)
            found = Search(DefaultStyles, FResource);
        const bool fromSheet = found != nullptr;
        if (!found)
            found = ::FindResource(FResource);
        if (found && found->IsVisual()) {
            TsgObject* clone = CloneStyle(this, found, fromSheet);
            if (clone)
                clone->SetResourceName(UnicodeString());
            return clone;
        }
    }
    // 2. The default sheet, once per process.
    LoadDefaultStyles();
    const UnicodeString classStyle = StyleNameOf(ClassInfo());
    // 3. The scene's own sheet.
    if (sceneRoot) {
        TsgObject* found = Search(sceneRoot, FResource);
        if (!found)
            found = Search(sceneRoot, classStyle);
        if (found)
            return CloneStyle(this, found);
    }
    // 4. The default sheet, by name, by class and by the parent class.
    if (DefaultStyles) {
        TsgObject* found = Search(DefaultStyles, FResource);
        if (!found)
            found = Search(DefaultStyles, classStyle);
        if (!found && ClassInfo().Parent())
            found = Search(DefaultStyles, StyleNameOf(*ClassInfo().Parent()));
        if (found)
            return CloneStyle(this, found);
    }
    return nullptr;
}
