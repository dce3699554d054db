#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

// A whole test file, its folders made first.
inline void scriviFile(const QString &percorso, const QByteArray &dati)
{
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << percorso.toStdString();
    ASSERT_EQ(f.write(dati), dati.size()) << percorso.toStdString();
}

// The bytes of a file; seManca when it cannot be read.
inline QByteArray leggiFile(const QString &percorso, const QByteArray &seManca = {})
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : seManca;
}
