/*
 * Checks the list of documents linked to a master record and the download of a remote preview. The
 * list tests load and save through DocumentiCollegati, then read the table with their own query,
 * so what was stored is judged apart from what the class returns. The download tests run a
 * ScaricamentoAnteprima against a loopback server living in the same thread, so client and server
 * both advance only while the test waits in the event loop.
 */
#include "support/DbTest.h"

#include "core/Ambiente.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "masterdata/DocumentiCollegati.h"
#include "masterdata/ScaricamentoAnteprima.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

TEST(DocumentiCollegatiRegole, IndirizziECodici)
{
    struct Caso
    {
        const char *percorso;
        bool web;
    };
    // The scheme counts whatever its case and even after a leading blank, but only at the start:
    // "/srv/disegni/http.pdf" stays a local path, and so does an empty one.
    for (const Caso &c : {Caso{"HTTP://server/a.png", true},
                          Caso{"https://x.it", true},
                          Caso{" http://x", true},
                          Caso{"/srv/disegni/http.pdf", false},
                          Caso{"\\\\PCSERVER\\DISEGNI\\D1.PDF", false},
                          Caso{"", false}})
        EXPECT_EQ(DocumentiCollegati::indirizzoWeb(QString::fromLatin1(c.percorso)), c.web) << c.percorso;
    struct Codice
    {
        const char *archivio, *testo, *codice;
    };
    // Numeric codes of customers and suppliers are trimmed and padded to six digits, so " 7 "
    // gives "000007". A code with letters is put in upper case instead, "0" is left unpadded, and
    // "Mov.Mag." keeps "12" as typed.
    for (const Codice &c : {Codice{"Clienti", "12", "000012"},
                            Codice{"Fornitori", " 7 ", "000007"},
                            Codice{"Articoli", "ab12", "AB12"},
                            Codice{"Mov.Mag.", "12", "12"},
                            Codice{"Clienti", "0", "0"}})
        EXPECT_EQ(DocumentiCollegati::formattaCodice(QString::fromLatin1(c.archivio), QString::fromLatin1(c.testo)),
                  QString::fromLatin1(c.codice))
            << c.archivio << " " << c.testo;
}

class DocumentiCollegatiDb : public DbTest
{
protected:
    // Gives the stored rows of one customer as "number:path", so one comparison covers numbering,
    // order and exact text. A failed query gives the single entry "<errore>", which the isEmpty()
    // checks cannot take for an empty list.
    QStringList salvati(const char *codice = "000012")
    {
        Query q(db);
        QStringList l;
        if (!q.esegui(QStringLiteral("SELECT \"Progressivo\", \"Percorso\" FROM \"Documenti Collegati\" WHERE "
                                     "\"Archivio\" = 'Clienti' AND \"Codice\" = ? ORDER BY \"Progressivo\""),
                      {QString::fromLatin1(codice)}))
            return {QStringLiteral("<errore>")};
        while (q.next())
            l << q.valore(0).toString() + QLatin1Char(':') + q.valore(1).toString();
        return l;
    }
};

// Entries in rows 2 and 5 are stored as 1 and 2 and come back in rows 1 and 2; an empty list
// deletes the record's rows only.
TEST_P(DocumentiCollegatiDb, ElencoRinumeratoESvuotato)
{
    Sessione::corrente().IdPostazione = QStringLiteral("POSTAZIONE1");
    DocumentiCollegati d(db);
    ASSERT_TRUE(d.carica(QStringLiteral("Clienti"), QStringLiteral("000012")).has_value());
    // The list starts with an empty string for each possible row, and an index is the row number
    // less one: righe[4] is row 5.
    QStringList righe(DocumentiCollegati::MassimoRighe);
    righe[1] = QStringLiteral("/srv/disegni/d'angelo.pdf ");
    righe[4] = QStringLiteral("HTTP://server/foto.png");
    // A row of blanks counts as empty and is dropped, while the trailing blank of row 2 is kept as
    // typed. The apostrophe in that same path must reach the table unchanged.
    righe[6] = QStringLiteral("   ");
    ASSERT_EQ(d.salva(QStringLiteral("Clienti"), QStringLiteral("000012"), righe, 7),
              DocumentiCollegati::Esito::Salvato);
    // The same list under a second code gives the later emptying of 000012 something it must leave
    // alone.
    ASSERT_EQ(d.salva(QStringLiteral("Clienti"), QStringLiteral("000013"), righe, 7),
              DocumentiCollegati::Esito::Salvato);
    EXPECT_EQ(salvati(),
              (QStringList{QStringLiteral("1:/srv/disegni/d'angelo.pdf "), QStringLiteral("2:HTTP://server/foto.png")}));
    EXPECT_EQ(d.carica(QStringLiteral("Clienti"), QStringLiteral("000012")),
              (QStringList{QStringLiteral("/srv/disegni/d'angelo.pdf "), QStringLiteral("HTTP://server/foto.png")}));
    ASSERT_EQ(d.salva(QStringLiteral("Clienti"),
                      QStringLiteral("000012"),
                      QStringList(DocumentiCollegati::MassimoRighe),
                      7),
              DocumentiCollegati::Esito::Salvato);
    EXPECT_TRUE(salvati().isEmpty());
    EXPECT_EQ(salvati("000013").size(), 2);
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

// A list another window changed since it was loaded: "No" to the overwrite question keeps the
// stored list whole, "Yes" replaces it.
TEST_P(DocumentiCollegatiDb, ElencoCambiatoDaAltri)
{
    Sessione::corrente().IdPostazione = QStringLiteral("POSTAZIONE1");
    // The row carries ClientName 'ALTRA', while this session is 'POSTAZIONE1', so it counts as
    // written elsewhere.
    ASSERT_TRUE(db.esegui(QStringLiteral(
        "INSERT INTO \"Documenti Collegati\" (\"Archivio\", \"Codice\", \"Progressivo\", "
        "\"Percorso\", \"hWnd\", \"ClientName\") VALUES ('Clienti', '000012', 1, 'a.pdf', 1, 'ALTRA')")));
    DocumentiCollegati d(db);
    ASSERT_EQ(d.carica(QStringLiteral("Clienti"), QStringLiteral("000012")), QStringList{QStringLiteral("a.pdf")});
    // Added after carica has returned a.pdf alone: the table no longer matches what was loaded,
    // which is what makes the next save ask.
    ASSERT_TRUE(db.esegui(QStringLiteral(
        "INSERT INTO \"Documenti Collegati\" (\"Archivio\", \"Codice\", \"Progressivo\", "
        "\"Percorso\", \"hWnd\", \"ClientName\") VALUES ('Clienti', '000012', 2, 'b.pdf', 1, 'ALTRA')")));
    const QStringList mie{QStringLiteral("mia.pdf")};
    // The answer has to be set before the call, because salva asks while it runs and returns only
    // once it has the reply.
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_EQ(d.salva(QStringLiteral("Clienti"), QStringLiteral("000012"), mie, 7),
              DocumentiCollegati::Esito::Rinunciato);
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(salvati(), (QStringList{QStringLiteral("1:a.pdf"), QStringLiteral("2:b.pdf")}));
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_EQ(d.salva(QStringLiteral("Clienti"), QStringLiteral("000012"), mie, 7), DocumentiCollegati::Esito::Salvato);
    EXPECT_EQ(salvati(), QStringList{QStringLiteral("1:mia.pdf")});
    // Saved again by the same window: no question.
    avvisi.azzera();
    EXPECT_EQ(d.salva(QStringLiteral("Clienti"), QStringLiteral("000012"), mie, 7), DocumentiCollegati::Esito::Salvato);
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

// A TEST_P suite runs only once it is instantiated with parameters, so each such fixture needs
// this line.
CORVELLA_SU_ENTRAMBI_I_MOTORI(DocumentiCollegatiDb);

// A small server on the loopback: answers every request with `risposta`, or never answers.
class Server : public QTcpServer
{
public:
    explicit Server(QByteArray risposta)
        : m_risposta(std::move(risposta))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    s->readAll();
                    // With an empty answer the connection stays open and silent, so the client can
                    // end only through its own time limit.
                    if (!m_risposta.isEmpty())
                        s->write(m_risposta);
                });
            }
        });
        // No port is given, so the system picks a free one; url() is meaningful only after this
        // call.
        listen(QHostAddress::LocalHost);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/foto.png").arg(serverPort())); }

private:
    QByteArray m_risposta;
};

// Builds a complete reply whose Content-Length is the real size of the body, so the oversized case
// announces its 5000 bytes in the header before sending them.
QByteArray risposta(const QByteArray &corpo)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(corpo.size())
           + "\r\nConnection: close\r\n\r\n" + corpo;
}

TEST(ScaricamentoAnteprima, FileTemporaneoLimitiETempo)
{
    CartellaProgramma programma;
    struct Caso
    {
        const char *nome;
        QByteArray risposta;
        const char *indirizzo; // nullptr: the server's
        bool riuscito;
    };
    const QByteArray piccolo(1000, 'x');
    // The outcomes follow from the limits set in the loop, 4000 bytes and 500 ms: 1000 bytes pass,
    // 5000 are too many, and silence runs out of time. The file: address must be refused for its
    // scheme.
    const Caso casi[] = {
        {"scaricato", risposta(piccolo), nullptr, true},
        {"troppo grande", risposta(QByteArray(5000, 'y')), nullptr, false},
        {"nessuna risposta", QByteArray(), nullptr, false},
        {"non web", QByteArray(), "file:///etc/passwd", false},
    };
    for (const Caso &c : casi) {
        Server server(c.risposta);
        ScaricamentoAnteprima s;
        s.limiteByte = 4000;
        s.limiteMs = 500;
        // Both spies are attached before scarica, so a signal sent during the call itself is
        // counted too.
        QSignalSpy fatto(&s, &ScaricamentoAnteprima::completato);
        QSignalSpy fallito(&s, &ScaricamentoAnteprima::fallito);
        s.scarica(c.indirizzo ? QUrl(QString::fromLatin1(c.indirizzo)) : server.url());
        // Waiting runs the event loop that also serves the connection. Ten seconds is far beyond
        // the 500 ms limit, so running out here means that neither signal came.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fatto.size() + fallito.size() > 0; }, 10000)) << c.nome;
        // When completato is expected 0 times, the wait above can only have ended on fallito, so
        // this one check settles both outcomes.
        EXPECT_EQ(fatto.size(), c.riuscito ? 1 : 0) << c.nome;
        if (c.riuscito) {
            const QString file = fatto.at(0).at(0).toString();
            // The download must be written outside the program's folder.
            EXPECT_FALSE(file.startsWith(programma.percorso())) << c.nome;
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), piccolo);
        }
    }
}

} // namespace
