#include "core/PasswordDatabase.h"
#include "core/Sessione.h"
#include "core/db/CreazioneDatabase.h"
#include "core/Ambiente.h"
#include "shell/GestioneAziende.h"
#include "support/DbTest.h"
#include "support/FileProva.h"

#include <QDir>
#include <QFile>

namespace {

QByteArray fileParametri(const QString &cartellaArchivi, int tipo, const QString &password = {})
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

TEST_P(GestioneAziendeTest, UnaRigaPerFileParametri)
{
    ASSERT_TRUE(db.esegui(QStringLiteral("INSERT INTO \"Tabella Azienda\" (\"Ragione Sociale\") VALUES (?)"),
                          {QStringLiteral("  Rossi Forniture S.r.l. ")}));
    const QString d = cartella() + QStringLiteral("/D_AZI/");
    scriviFile(d + QStringLiteral("001PARAM.INI"), fileParametri(archiviFixture(), tipo()));
    scriviFile(d + QStringLiteral("002PARAM.INI"), fileParametri(QStringLiteral("/non/esiste"), 0));
    scriviFile(d + QStringLiteral("003param.ini"), fileParametri(cartella() + QStringLiteral("/VUOTA"), 0));
    QDir().mkpath(cartella() + QStringLiteral("/VUOTA"));
    scriviFile(d + QStringLiteral("005PARAM.INI"), QByteArray());
    // A company whose table has no row.
    ParametriConnessione p4 = nuovaAzienda(QStringLiteral("004"));
    const QString archivi4 = GetParam() == MotoreDb::Sqlite ? cartella() + QStringLiteral("/ARCHIVI")
                                                            : p4.percorso + QStringLiteral(" dbname=") + p4.database;
    scriviFile(d + QStringLiteral("004PARAM.INI"), fileParametri(archivi4, tipo()));

    const QStringList righe = GestioneAziende::ElencoAziende(QStringLiteral("Aziende"));
    EXPECT_EQ(righe,
              QStringList({QStringLiteral("001 - Rossi Forniture S.r.l."),
                           QStringLiteral("002 - Path azienda non disponibile"),
                           QStringLiteral("003 - Archivi assenti o non dispon."),
                           QStringLiteral("004 - Azienda non installata")}));
    EXPECT_EQ(avvisi.testi(),
              QStringList({QStringLiteral("Impossibile trovare o accedere alla directory: /non/esiste"),
                           QStringLiteral("Impossibile trovare o accedere al file archivi: ") + cartella()
                               + QStringLiteral("/VUOTA/003ARCHI.MDB"),
                           QStringLiteral("Attenzione, il file ") + cartella()
                               + QStringLiteral("/D_AZI/005PARAM.INI non e' valido.")}));
    for (const auto &v : avvisi.voci)
        EXPECT_EQ(v.titolo, QStringLiteral("Aziende"));

    Sessione::corrente().CodiceAziendaAttiva = QStringLiteral("003");
    EXPECT_EQ(GestioneAziende::RigaAziendaAttiva(righe), 2);
    Sessione::corrente().CodiceAziendaAttiva = QStringLiteral("XYZ");
    EXPECT_EQ(GestioneAziende::RigaAziendaAttiva(righe), 0);
    EXPECT_EQ(GestioneAziende::RigaAziendaAttiva({}), -1);
    Sessione::corrente().azzeraAzienda();
}

TEST_P(GestioneAziendeTest, PasswordMemorizzataErrataNonApreIlDatabase)
{
    if (GetParam() == MotoreDb::Postgres)
        GTEST_SKIP() << "on a server the password belongs to the login, tested with the password procedures";
    db.chiudi();
    ASSERT_TRUE(ImpostaPasswordDB(parametri(), QString(), QStringLiteral("giusta")));
    EXPECT_EQ(GestioneAziende::RigaAzienda(QStringLiteral("001"),
                                           archiviFixture(),
                                           QStringLiteral("0"),
                                           QString(),
                                           QStringLiteral("sbagliata"),
                                           QStringLiteral("Aziende")),
              QStringLiteral("001 - Archivi assenti o non dispon."));
    EXPECT_EQ(GestioneAziende::RigaAzienda(QStringLiteral("001"),
                                           archiviFixture(),
                                           QStringLiteral("0"),
                                           QString(),
                                           QStringLiteral("giusta"),
                                           QStringLiteral("Aziende")),
              QStringLiteral("001 - Azienda non installata"));
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(GestioneAziendeTest);

} // namespace
