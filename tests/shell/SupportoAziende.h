#pragma once

#include "core/Ambiente.h"
#include "core/AziendaAttiva.h"
#include "core/PasswordDatabase.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "shell/GestioneAziende.h"
#include "support/DbTest.h"
#include "support/FileProva.h"

#include <QCoreApplication>

// Companies of the program folder for the company-management tests.

inline QByteArray fileParametri(const QString &cartellaArchivi, int tipo, const QString &password = {})
{
    return "[Archivi comuni]\r\n\r\n[Archivi azienda]\r\n" + cartellaArchivi.toUtf8()
           + "\r\n[Nodo ID]\r\nPC1\r\n"
             "[Tipo database]\r\n "
           + QByteArray::number(tipo) + " \r\n[User database]\r\n\r\n[Password database]\r\n"
           + CodificaPassword(password).toUtf8() + "\r\n";
}

class GestioneAziendeTest : public DbTest
{
protected:
    // The folder line of the fixture's company: its folder, or the server's connection text
    // naming its database.
    QString archiviFixture() const
    {
        return GetParam() == MotoreDb::Sqlite
                   ? cartella() + QStringLiteral("/ARCHIVI")
                   : parametri().percorso + QStringLiteral(" dbname=") + parametri().database;
    }
    int tipo() const { return GetParam() == MotoreDb::Sqlite ? 0 : 1; }
};

// The fixture's company 001 as the active one, open as the session's database.
class AziendaAttivaTest : public GestioneAziendeTest
{
protected:
    void SetUp() override
    {
        GestioneAziendeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
        ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Ragione Sociale\") VALUES (?)"),
                              {QStringLiteral("Rossi Forniture")}));
        db.chiudi();
        scriviFile(cartella() + QStringLiteral("/D_AZI/001PARAM.INI"), fileParametri(archiviFixture(), tipo()));
        scriviFile(cartella() + QStringLiteral("/AZIATTI.INI"), "[Azienda Attiva]\r\n001\r\n");
        Sessione &s = Sessione::corrente();
        s.azzeraAzienda();
        ASSERT_EQ(LeggiAziendaAttiva(), AziendaLetta);
        ASSERT_TRUE(ApriDatabaseAzienda(true));
    }
    void TearDown() override
    {
        Sessione::corrente().database().chiudi();
        Sessione::corrente().azzeraAzienda();
        for (const auto &p : m_daEliminare) {
            QString errore;
            EXPECT_TRUE(GestioneAziende::EliminaDatabase(p, &errore)) << errore.toStdString();
        }
        GestioneAziendeTest::TearDown();
    }
    // The folder line of a new company: a folder, or the server with a database of its own.
    QString archiviNuova(const QString &codice)
    {
        if (GetParam() == MotoreDb::Sqlite)
            return cartella() + QStringLiteral("/NUOVE");
        static int n = 0; // unique within the process; the pid sets processes apart
        ParametriConnessione p = parametri();
        p.database = QStringLiteral("corvella_az_%1_%2_%3")
                         .arg(QCoreApplication::applicationPid())
                         .arg(++n)
                         .arg(codice.toLower());
        m_daEliminare << p;
        return p.percorso + QStringLiteral(" dbname=") + p.database;
    }
    // A database the test makes on the server under a name of the code, dropped after.
    void eliminaDopo(const ParametriConnessione &p)
    {
        if (p.motore == MotoreDb::Postgres)
            m_daEliminare << p;
    }
    QString ragioneSociale(DatabaseAzienda &d)
    {
        Query q(d);
        if (!q.esegui(QStringLiteral("SELECT \"Ragione Sociale\" FROM \"Tabella Azienda\""), {}) || !q.next())
            return QStringLiteral("<nessuna riga>");
        return q.testo(QStringLiteral("Ragione Sociale"));
    }
    static GestioneAziende::ChiediPassword nessunaPassword()
    {
        return [](const ParametriConnessione &, QString *) { return false; };
    }

    QList<ParametriConnessione> m_daEliminare;
};
