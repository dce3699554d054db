#include "core/FileInUscita.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A file for an outside party: under its name only once delivered, never half, its owner's alone.

namespace {

QStringList fileDi(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(FileInUscita, ScrittoAParteConsegnatoORimosso)
{
    QTemporaryDir d;
    ASSERT_TRUE(QFile::setPermissions(d.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    const QString finale = d.filePath(QStringLiteral("RIB05428_001.TXT"));
    {
        // Dropped before its marks committed: nothing stays.
        FileInUscita f(finale);
        ASSERT_TRUE(f.scrivi("prima"));
        EXPECT_EQ(fileDi(d.path()).size(), 1);
        EXPECT_FALSE(QFileInfo::exists(finale));
    }
    EXPECT_TRUE(fileDi(d.path()).isEmpty());

    // An older file of that name is replaced whole on delivery, the new one its owner's only.
    ASSERT_TRUE(FileInUscita::scriviSubito(finale, "vecchio"));
    FileInUscita f(finale);
    ASSERT_TRUE(f.scrivi("nuovo"));
    EXPECT_EQ(leggi(finale), QByteArray("vecchio"));
    ASSERT_TRUE(f.consegna());
    EXPECT_EQ(fileDi(d.path()), QStringList{QStringLiteral("RIB05428_001.TXT")});
    EXPECT_EQ(leggi(finale), QByteArray("nuovo"));
    EXPECT_EQ(QFileInfo(finale).permissions()
                  & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                     | QFileDevice::WriteOther),
              0);

    // A folder the installation's group shares gives the group the file too.
    ASSERT_TRUE(QFile::setPermissions(d.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup));
    ASSERT_TRUE(FileInUscita::scriviSubito(finale, "gruppo"));
    EXPECT_TRUE(QFileInfo(finale).permissions().testFlag(QFileDevice::WriteGroup));
    EXPECT_FALSE(QFileInfo(finale).permissions().testFlag(QFileDevice::ReadOther));
}

TEST(FileInUscita, CartellaCheNonLoAccettaDiceDove)
{
    QTemporaryDir d;
    QString errore;
    EXPECT_FALSE(FileInUscita::scriviSubito(d.filePath(QStringLiteral("manca/file.txt")), "x", &errore));
    EXPECT_TRUE(errore.contains(QStringLiteral("file.txt"))) << errore.toStdString();
}

} // namespace
