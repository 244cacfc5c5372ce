// A scene file read by a tool that shows it (the view and picture tools): whole or not at all,
// with the reader's own reason when it is refused, so the user learns which class, property or
// line is at fault. The names of event handlers belong to the program a scene is made for (the
// installer's windows name its button handlers); nothing of that program runs here, so they are
// taken and their events left unset, as the designer reads them.
#pragma once

#include "platform/rtl/Strings.h"

#include <memory>

class TComponent;
class TMemoryStream;
class TPersistent;
class TReader;
class TsgObject;
class TStream;

// The binary form of the scene at Stream's position, into Binary (a text form is converted),
// Binary's position at its start.
void sgSceneBinary(TStream& Stream, TMemoryStream& Binary);

// Reads the text or binary form at Stream's position into Root, or, when Root is nullptr, into
// a new instance of the class the stream names, owned by nobody; answers what it read into.
// Raises the reader's exception (a class or property this program does not know, a value it
// cannot take, a malformed text) naming what it refused. A reference naming nothing the scene
// holds is left empty and said (sgSayReferencesNotFound).
TComponent* sgReadSceneFile(TStream& Stream, TComponent* Root);

// Has Reader say, through the scene's notices (Sg_scene_notice.h), each reference that names
// nothing the scene holds: the object, the property and the name. The reading goes on, the
// reference left empty.
void sgSayReferencesNotFound(TReader& Reader);
// What is said of such a reference: Component (by its name, or its class when it has none)
// holds it in Property, itself or in its part Instance (a brush), and Name resolved to nothing.
AnsiString sgReferenceNotFoundText(TComponent* Component, TPersistent* Instance,
                                   const AnsiString& Property, const AnsiString& Name);

// The tree Stream holds, read as sgReadSceneFile reads it, owned by nobody, its position
// restored for a later read. Raises EReadError naming FileName when its root is no visual object.
std::unique_ptr<TsgObject> sgReadVisualTree(TStream& Stream, const AnsiString& FileName);
