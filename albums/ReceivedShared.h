#pragma once
// Steps the received-image album and the receiving of a scene share
// (defined in albums/ReceivedAlbum.cpp).
//
// The received-image album (NowMode 999; albums/ReceivedAlbum.cpp, its login
// panel albums/WebLogin.cpp) is dormant: no control of the program selects
// that mode, but it works when the mode is set and the panel shown. Its list
// files are read by the bounded readers of web/ReceivedList.h, and every name
// from a list (and the archive name of a received scene) must pass
// ReceivedNameUsable before it becomes a local or a server name; the
// operation code must be 8 letters or digits. Each entry keeps its own
// fetched flag (WebReceiveFetched), so a failed fetch is tried again;
// downloads replace a local copy only when complete. A "CD" is a mounted
// volume (QStorageInfo) whose root stands for the drive.
//
// A double click in that mode receives the scene (albums/ReceivedScene.h):
// TWebFolderForm (albums/WebFolder.h) names the scene folder, offering only
// top folders of scene folders (the slot without a folder name, the program
// folder itself, has no button, and ReceiveWebScene refuses it too); the
// archive is unpacked into the staging folder of a staged install of the
// program folder, and the overwrite question asks before any existing file
// is replaced. The staged install then moves the whole tree or nothing, with
// its journal, so a commit killed half-way is put back at the next start
// (RecoverInterruptedReceive), and no move goes through a link in the scene
// folder or above it; a refused or failed archive gets a message.

#include "mainwindow/Main.h"

// "破損ファイル" ("破损文件" in language 2).
QString ReceivedDamagedCaption(const TMf& mf);
// The connecting caption of the main window.
void ShowReceiveConnecting(TMf& mf);
// The file name on the chosen CD volume; empty when no volume is chosen.
QString CdSourcePath(const TMf& mf, const QString& name);
// The progress bar set for size bytes and its panel shown centred on face
// (where it stood before when face is null).
void PlaceFtpBarOnSlot(TMf& mf, TPanel* face, long long size);
// The size of an FTP name on the open session: above 0 for a file to fetch.
long long ReceivedFtpSize(TMf& mf, const QString& ftpName);
