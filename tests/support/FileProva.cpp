/*
 * Writes and reads whole test files, and points CORVELLA_HOME at a temporary folder while a
 * CartellaProgramma lives.
 */
#include "support/FileProva.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

void scriviFile(const QString &percorso, const QByteArray &dati)
{
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << percorso.toStdString();
    ASSERT_EQ(f.write(dati), dati.size()) << percorso.toStdString();
}

QByteArray leggiFile(const QString &percorso, const QByteArray &seManca)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : seManca;
}

CartellaProgramma::CartellaProgramma()
    : m_precedente(qgetenv("CORVELLA_HOME"))
{
    // The initialiser list has already saved the old value.
    qputenv("CORVELLA_HOME", percorso().toUtf8());
}

CartellaProgramma::~CartellaProgramma()
{
    // This body runs before the base class removes the folder.
    qputenv("CORVELLA_HOME", m_precedente);
}
