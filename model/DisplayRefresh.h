#pragma once
// What the display box (model/DisplayRefresh.cpp) is told from outside.

class TModelHost;

// The display box was just filled, from elsewhere, with what sampling the
// composite as it is now would give in the current view: the next refresh
// samples again only what changes after this. Nothing without a layered
// scene, a display box or module forms.
void NoteDisplayBoxShowsComposite(TModelHost& host);
