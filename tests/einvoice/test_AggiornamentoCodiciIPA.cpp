#include "core/Impostazioni.h"
#include "core/db/Query.h"
#include "einvoice/AggiornamentoCodiciIPA.h"
#include "support/DbTest.h"
#include "support/Righe.h"

#include <QFile>

namespace {

// A data row of the offices file: 23 tab-separated columns, the key in column 16.
QByteArray rigaUO(const QString &chiave,
                  const QString &nome,
                  const QString &cap = QStringLiteral("00100"),
                  const QString &email1 = QStringLiteral("uff@pec.it"))
{
    QStringList c(23);
    c[0] = QStringLiteral("UO_") + chiave;
    c[1] = QStringLiteral("AOO1");
    c[2] = nome;
    c[3] = QStringLiteral("Roma");
    c[4] = cap;
    c[5] = QStringLiteral("RM");
    c[6] = QStringLiteral("Lazio");
    c[7] = QStringLiteral("Via Roma 1");
    c[16] = chiave;
    c[17] = email1;
    c[18] = QStringLiteral("Pec");
    return c.join(u'\t').toUtf8();
}

const QByteArray Intestazione
    = "cod_uni_ou\tcod_aoo\tdes_ou\tcomune\tcap\tprovincia\tregione\tindirizzo\ttel\tnome_resp"
      "\tcogn_resp\tmail_resp\ttel_resp\tcod_amm\tcod_ou_padre\tfax\tcod_uni_ou\tmail1"
      "\ttipo_mail1\tmail2\ttipo_mail2\tmail3\ttipo_mail3";

class AggiornamentoIPA : public DbTest
{
protected:
    QString scrivi(const QByteArray &contenuto)
    {
        const QString f = cartella() + QStringLiteral("/ou-%1.txt").arg(++m_n);
        QFile file(f);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contenuto);
        return f;
    }
    QString valore(const QString &codice, const QString &colonna)
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"%1\" FROM \"PA UO\" WHERE \"Codice\" = ?").arg(colonna), {codice})
            || !q.next())
            return QStringLiteral("<assente>");
        return q.valore(0).toString();
    }
    int m_n = 0;
};

// The same offices in files with LF and CRLF line ends, with and without the final line end, and
// with short rows among them: every complete row is read, the short ones are only counted.
TEST_P(AggiornamentoIPA, RigheLfCrlfEIncomplete)
{
    struct Caso
    {
        const char *nome;
        QByteArray fine;
        bool fineFile;
        bool corte;
    };
    const Caso casi[] = {
        {"LF", "\n", true, false},
        {"CRLF", "\r\n", true, false},
        {"LF senza fine riga finale", "\n", false, false},
        {"CRLF con righe corte", "\r\n", true, true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Query pulisci(db);
        ASSERT_TRUE(pulisci.esegui(QStringLiteral("DELETE FROM \"PA UO\""), {}));
        QByteArray testo = Intestazione + c.fine + rigaUO(QStringLiteral("UF1ABC"), QStringLiteral("Comune di Roma"))
                           + c.fine;
        if (c.corte)
            testo += QByteArray("UO_X\tAOO\tTroncata\tRoma") + c.fine + "solo testo" + c.fine;
        testo += rigaUO(QStringLiteral("UF2DEF"), QStringLiteral("Ministero"));
        if (c.fineFile)
            testo += c.fine;
        AggiornamentoCodiciIPA a(db);
        const auto e = a.importa(scrivi(testo));
        ASSERT_TRUE(e.riuscito);
        EXPECT_EQ(e.nuovi, 2);
        EXPECT_EQ(e.aggiornati, 0);
        EXPECT_EQ(e.incomplete, c.corte ? 2 : 0);
        EXPECT_EQ(valore(QStringLiteral("UF2DEF"), QStringLiteral("Denominazione")), QStringLiteral("Ministero"));
        EXPECT_EQ(valore(QStringLiteral("UF1ABC"), QStringLiteral("Tipo email 3")), QString());
        EXPECT_EQ(valore(QStringLiteral("UF1ABC"), QStringLiteral("Codice UO")), QStringLiteral("UO_UF1ABC"));
    }
    EXPECT_EQ(AggiornamentoCodiciIPA::riepilogo({true, 2, 0, 2}),
              QStringLiteral("Importati n.2 nuovi record.\r\rRighe incomplete non importate n.2."));
    // Rows left out, or nothing done, need a look; a whole import is a success.
    EXPECT_EQ(AggiornamentoCodiciIPA::iconaRiepilogo({true, 2, 0, 2}), Avvisi::Icona::Avviso);
    EXPECT_EQ(AggiornamentoCodiciIPA::iconaRiepilogo({true, 0, 0, 0}), Avvisi::Icona::Avviso);
    EXPECT_EQ(AggiornamentoCodiciIPA::iconaRiepilogo({true, 2, 1, 0}), Avvisi::Icona::Informazione);
}

// A second run updates every office; a value the file leaves empty keeps the stored one; values
// are cut to their column; a key longer than six characters is cut to six.
TEST_P(AggiornamentoIPA, SecondoGiroAggiornaSenzaSvuotare)
{
    AggiornamentoCodiciIPA a(db);
    const QString lungo = QStringLiteral("N").repeated(300);
    auto e = a.importa(scrivi(Intestazione + "\n" + rigaUO(QStringLiteral("UF1ABCXYZ"), lungo) + "\n"
                              + rigaUO(QStringLiteral("UF2DEF"), QStringLiteral("Ministero")) + "\n"));
    ASSERT_TRUE(e.riuscito);
    EXPECT_EQ(e.nuovi, 2);
    EXPECT_EQ(valore(QStringLiteral("UF1ABC"), QStringLiteral("Denominazione")), lungo.left(255));

    e = a.importa(scrivi(Intestazione + "\n"
                         + rigaUO(QStringLiteral("UF1ABC"), QStringLiteral("Comune nuovo"), QString(), QString()) + "\n"
                         + rigaUO(QStringLiteral("UF2DEF"), QStringLiteral("Ministero")) + "\n"));
    ASSERT_TRUE(e.riuscito);
    EXPECT_EQ(e.nuovi, 0);
    EXPECT_EQ(e.aggiornati, 2);
    EXPECT_EQ(AggiornamentoCodiciIPA::riepilogo(e), QStringLiteral("Aggiornati n.2 record.\r"));
    EXPECT_EQ(valore(QStringLiteral("UF1ABC"), QStringLiteral("Denominazione")), QStringLiteral("Comune nuovo"));
    EXPECT_EQ(valore(QStringLiteral("UF1ABC"), QStringLiteral("Cap")), QStringLiteral("00100"));
    EXPECT_EQ(valore(QStringLiteral("UF1ABC"), QStringLiteral("Email 1")), QStringLiteral("uff@pec.it"));
    EXPECT_EQ(contaRighe(db, QStringLiteral("PA UO")), 2);
}

// Only the header and a final line feed: nothing to do.
TEST_P(AggiornamentoIPA, SoloIntestazione)
{
    AggiornamentoCodiciIPA a(db);
    const auto e = a.importa(scrivi(Intestazione + "\n"));
    ASSERT_TRUE(e.riuscito);
    EXPECT_EQ(AggiornamentoCodiciIPA::riepilogo(e), QStringLiteral("Nessuna operazione effettuabile."));
    EXPECT_EQ(contaRighe(db, QStringLiteral("PA UO")), 0);
}

// The address comes from its setting and is fetched over HTTPS only: a plain address is refused
// before any connection, with the message naming the host, and the table is left alone.
TEST_P(AggiornamentoIPA, SoloHttps)
{
    ASSERT_TRUE(
        ScriviRiferimento(db, AggiornamentoCodiciIPA::chiaveIndirizzo(), QStringLiteral("http://127.0.0.1:9/ou.txt")));
    AggiornamentoCodiciIPA a(db);
    EXPECT_EQ(a.indirizzo(), QUrl(QStringLiteral("http://127.0.0.1:9/ou.txt")));
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_FALSE(a.Aggiorna(QStringLiteral("Anagrafica pubbliche amministrazioni")));
    ASSERT_EQ(avvisi.voci.size(), 2);
    EXPECT_TRUE(avvisi.voci.at(0).domanda);
    EXPECT_TRUE(avvisi.voci.at(0).testo.endsWith(QStringLiteral("dal sito 'http://127.0.0.1'?")));
    EXPECT_EQ(avvisi.voci.at(1).testo,
              QStringLiteral("Impossibile scaricare il file di aggiornamento dal sito 127.0.0.1, verificare di essere "
                             "connessi correttamente ad internet e che il sito 127.0.0.1 sia raggiungibile."));
    EXPECT_EQ(contaRighe(db, QStringLiteral("PA UO")), 0);
}

} // namespace

CORVELLA_SU_ENTRAMBI_I_MOTORI(AggiornamentoIPA);
