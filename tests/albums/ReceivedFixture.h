#pragma once
// The selection screen in the received-image mode against a loopback FTP
// server: the user's receive folder on the server, the login panel pressed
// as the user does, and what the server was asked.

#include "tests/albums/SelectFixture.h"

#include "platform/ServiceSettings.h"
#include "tests/support/DialogResponder.h"
#include "tests/support/LoopbackServers.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>

class ReceivedAlbumFixture : public SelectScreenFixture {
protected:
    static constexpr char kCode[] = "12345678";

    void SetUp() override
    {
        SelectScreenFixture::SetUp();
        ASSERT_TRUE(ftp_.Start());
        TServiceSettings s;
        s.SceneFtpServer = ftp_.BaseUrl();
        s.SceneFtpUser = ftp_.User();
        s.SceneFtpPassword = ftp_.Password();
        ASSERT_TRUE(WriteServiceSettings(s));
        Start();
        Mf->show();
        Mf->DisplaySelectImage();
        EnterReceivedMode();
    }
    void TearDown() override
    {
        if (Mf) Mf->FtpDisconnect();
        SelectScreenFixture::TearDown();
    }
    void EnterReceivedMode()
    {
        Mf->NowMode = kWebReceiveMode;
        Mf->WebReceiveSelectTop = 0;
        Mf->ShowWebLoginPanel();
        Mf->TimerFlag = true;
    }

    // A small picture as BMP bytes; extra pads the file so that it is larger.
    static QByteArray Bmp(int w, int h, int seed)
    {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 7 + seed * 40) & 255, (y * 5) & 255, seed & 255));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes;
    }
    // The user's receive folder on the server.
    static QString Remote(const QString& name) { return QStringLiteral("tolvexj/userid/%1/").arg(kCode) + name; }
    void ServeList(const QByteArray& list) { ASSERT_TRUE(ftp_.WriteFile(Remote(QStringLiteral("WQreceive.txt")), list)); }
    // A list of names and a picture for each.
    void ServeImages(const QStringList& names)
    {
        QByteArray list = QByteArray::number(names.size()) + "\r\n";
        for (int i = 0; i < names.size(); ++i) {
            list += names[i].toLatin1() + "\r\n";
            ASSERT_TRUE(ftp_.WriteFile(Remote(names[i]), Bmp(30, 20, i)));
        }
        ServeList(list);
    }
    void TypeCode(const QString& code)
    {
        Mf->OpeCodeEdit->SetText(QString());
        Mf->OpeCodeEdit->SetText(code);
    }
    void Login(const QString& code = QString::fromLatin1(kCode))
    {
        TypeCode(code);
        Click(Mf->OpeLoginImage);
    }
    // The names below the receive folder that SIZE or RETR asked for.
    QStringList Asked(const QString& command) const
    {
        QStringList names;
        for (const QJsonObject& record : ftp_.Log())
            if (record.value(QStringLiteral("cmd")).toString() == command) names << record.value(QStringLiteral("arg")).toString();
        return names;
    }
    int Retrieved(const QString& name) const
    {
        return int(Asked(QStringLiteral("RETR")).count(QStringLiteral("/") + Remote(name)));
    }
    QStringList Captions() const
    {
        QStringList c;
        for (int s = 0; s < kWebAlbumSlots; ++s) c << SlotLabel(s)->Caption();
        return c;
    }
    static bool Disabled(TImage* button) { return button->Tag == 3; }

    testsupport::FtpTestServer ftp_;
};
