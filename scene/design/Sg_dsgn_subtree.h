// A part of a designed scene carried out of it (the design clipboard) and into it (a paste, a
// file loaded under the selection) keeps its links.
//
// The copy names every object a reference points at by the object's own name, wherever that
// object lives: the stream writer alone names an object of another owner by its owner's name,
// and not at all when that owner has none, so a copy of a bar bound to its neighbour would
// carry no binding. The tree read back resolves a name among its own objects first, so that
// references inside it stay inside it, then among the objects the scene's files hold
// (TsgDesignDocument::Objects); a name of neither is left empty and said as opening a scene says
// it, once the tree has the names the designer gives it.
#pragma once

#include "platform/classes/NameMatch.h"
#include "platform/rtl/UnicodeString.h"

#include <string>
#include <unordered_map>
#include <vector>

class TComponent;
class TPersistent;
class TsgCustomScene;
class TsgObject;
class TStream;

// The text form of Object's tree for the design clipboard, each reference by its object's own
// name ("Owner" for Object itself).
AnsiString sgDesignCopyText(TsgObject* Object);

// Reads trees into one scene; each Read forgets what the one before left to say.
class TsgDesignTreeReader {
public:
    explicit TsgDesignTreeReader(TsgCustomScene* Scene) : FScene(Scene) {}

    // The tree Stream holds (text or binary form) as a new tree owned by Owner, every object of
    // it without a name, not yet in the scene; nullptr when Stream holds no tree this program
    // can read. A nested object of an unknown class, a property this program does not know and
    // a value an object refuses are left out (to the debug trace), as a load into an object
    // leaves them.
    TsgObject* Read(TStream& Stream, TComponent* Owner);
    // Says each reference the last Read left empty, naming its object by the name it has now;
    // an object freed since is not spoken of.
    void SayNotFound();

private:
    struct TNotFound {
        TComponent* Component;
        TPersistent* Instance;
        AnsiString Property, Name;
    };

    // The object of the scene a reference of the tree names, by name; nullptr when none.
    TComponent* FindInScene(const AnsiString& Name);

    TsgCustomScene* FScene;
    TsgObject* FTree = nullptr;
    std::vector<TNotFound> FNotFound;
    // The scene's objects by name (the first of a name), gathered on the first name the tree
    // does not hold.
    std::unordered_map<std::string, TComponent*, classes_names::NameHash, classes_names::NameEqual>
        FSceneNames;
    bool FSceneGathered = false;
};
