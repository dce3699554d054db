#pragma once

#include "support/AvvisiScriptati.h"

#include "core/Programmi.h"
#include "pos/ScontrinoCassa.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

// The register drivers work on files and programs only: a program folder of their own, the
// scripted messages, and the documents they open recorded instead of shown.
class ProvaDriver : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cartella.isValid());
        m_home = qgetenv("CORVELLA_HOME");
        qputenv("CORVELLA_HOME", cartella.path().toUtf8());
        impostaApritoreDocumenti([this](const QUrl &u) {
            aperti << u.toLocalFile();
            return true;
        });
    }
    void TearDown() override
    {
        impostaApritoreDocumenti({});
        qputenv("CORVELLA_HOME", m_home);
    }

    static QByteArray leggi(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // An executable shell script in the test's folder.
    QString script(const QString &nome, const QByteArray &testo)
    {
        const QString p = cartella.path() + QLatin1Char('/') + nome;
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + testo);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return p;
    }
    static RigaScontrino riga(const QString &descrizione, qint64 centesimi, int reparto = 1)
    {
        RigaScontrino r;
        r.codice = QStringLiteral("ART");
        r.descrizione = descrizione;
        r.quantita = 1;
        r.valore = double(centesimi) / 100;
        r.centesimi = centesimi;
        r.reparto = reparto;
        r.aliquota = 22;
        r.prezzoIvaCompresa = true;
        return r;
    }

    QTemporaryDir cartella;
    AvvisiScriptati avvisi;
    QStringList aperti;

private:
    QByteArray m_home;
};
