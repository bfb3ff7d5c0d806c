#pragma once
// Steps the received-image album and the receiving of a scene share
// (defined in albums/ReceivedAlbum.cpp).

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
