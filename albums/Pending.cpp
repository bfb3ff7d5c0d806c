// Parts of the selection screen and the scene-folder dialogs that are built
// later. Each does nothing, or refuses cleanly, until it lands; a placeholder
// is removed here when its part is defined.
