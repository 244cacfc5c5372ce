// The scene a designer edits, opened from its file and saved back to it.
//
// A designed scene is read as it was saved: every name is kept, the root's too, so references
// between objects (a tab header's page, a binding's source) still find what they name; every
// nesting level the stream reader accepts is read; the names of event handlers, which belong to
// the program the scene is made for, are kept and written back; and a file that cannot be read
// whole is refused with the reason, never opened in part, so a later save cannot write less than
// the file held. A scaled layout's design size follows its box in the designer, where it is
// drawn at scale 1; one read with a design size of its own that the designer did not resize is
// written with the design size it was read with, so the saved scene scales it at run time as the
// file did. Saving writes the whole tree with its names through the atomic save, so a failed
// save leaves the file as it was.
#pragma once

#include "platform/classes/Component.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class TsgCustomScene;
class TsgObject;
class TsgScaledLayout;
class TStream;

class TsgDesignDocument : public TComponent {
public:
    TsgDesignDocument() : TComponent(nullptr) {}

    // Reads the text or binary form at Stream's position into a new tree owned by Scene and
    // adds it to the scene. Raises Exception with the reason when the stream cannot be read
    // whole (a class or property this program does not know, a malformed or too deeply nested
    // stream) or its root is no visual object; the scene is then as it was.
    TsgObject* Open(TsgCustomScene* Scene, TStream& Stream);
    // Writes Root's tree, names and kept handler names included, to Path in the text form, or
    // the binary form when Binary. Raises Exception with the reason when it cannot; the file at
    // Path is then as it was.
    void Save(TsgObject* Root, const std::string& Path, bool Binary);

    // Makes Root the owner of every object its tree writes, as it is of every object read: the
    // designer makes objects for the scene's owner, and a pasted tree owns its own parts, and the
    // writer names in a reference only the objects the root owns. A name the root's objects
    // already have is made unique (a second one could not be read back). Save does this first.
    static void Adopt(TsgObject* Root);
    // Whether the file of Root's tree holds Object: Root itself or an object its writer writes,
    // not a part a control makes for itself (a list's content, a style's copy).
    static bool Holds(TsgObject* Root, TComponent* Object);
    // Root and the objects its writer writes, in the writer's order.
    static std::vector<TComponent*> Objects(TsgObject* Root);

    // The handler name kept for an event of a component, "" when none.
    AnsiString KeptHandler(TComponent* Instance, const AnsiString& Event) const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Event handlers by component and event name. The events themselves stay unset: at design
    // time nothing of the program they belong to runs.
    std::map<std::pair<TComponent*, std::string>, AnsiString> FHandlers;
    // The scaled layouts read with a design size other than their box: the box and the design
    // size as read.
    struct TReadScale {
        float Width, Height, OriginalWidth, OriginalHeight;
    };
    std::map<TsgScaledLayout*, TReadScale> FReadScales;
};
