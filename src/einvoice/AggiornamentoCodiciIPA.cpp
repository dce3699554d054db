/*
 * Refreshes the table [PA UO] from a tab-separated text file downloaded from a configurable
 * address. Aggiorna drives the run: it asks the user, has scarica fetch the file into the
 * session's temporary folder, passes it to importa and shows the summary. importa loads the stored
 * rows into memory, then inserts or updates one record per file row inside a single transaction.
 * Rows in the table but absent from the file stay as they are. scarica and importa report their
 * own failures, so Aggiorna just returns false after them.
 */
#include "einvoice/AggiornamentoCodiciIPA.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/Impostazioni.h"
#include "core/ScaricamentoFile.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <array>

namespace {

// Ties a table column to its place in the file and to the longest text kept from it. The order of
// the entries also numbers the placeholders, :c0 for the first, and the values held in memory, so
// the SELECT, INSERT and UPDATE all follow it.
struct ColonnaUO
{
    const char *nome;
    int indice; // column of the file, from 0
    int lunghezza;
};

// Every column of [PA UO] but the key, with the file's column it comes from.
const std::array<ColonnaUO, 22> ColonneUO = {{
    {"Denominazione", 2, 255},
    {"Indirizzo", 7, 200},
    {"Cap", 4, 5},
    {"Località", 3, 100},
    {"Provincia", 5, 4},
    {"Regione", 6, 50},
    {"Telefono", 8, 50},
    {"Fax", 15, 50},
    {"Email 1", 17, 100},
    {"Tipo email 1", 18, 50},
    {"Email 2", 19, 100},
    {"Tipo email 2", 20, 50},
    {"Email 3", 21, 100},
    {"Tipo email 3", 22, 50},
    {"Nome responsabile", 9, 50},
    {"Cognome responsabile", 10, 50},
    {"Email responsabile", 11, 100},
    {"Telefono responsabile", 12, 50},
    {"Codice ente app", 13, 100},
    {"Codice UO", 0, 100},
    {"Codice UO padre", 14, 100},
    {"Codice AOO", 1, 100},
}};
constexpr int ColonnaChiaveUO = 16;
// The highest index used is 22, so a row needs 23 pieces before any column can be read by index.
constexpr int ColonneRigaUO = 23; // 0 to 22

QString nomeColonnaUO(const ColonnaUO &c)
{
    return QString::fromUtf8(c.nome);
}

// The index publishes UTF-8; an older copy in the Windows code page still reads.
QString testoOu(const QByteArray &dati)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder works while its result is turned into a QString, so hasError means something
    // only after this assignment.
    QString t = utf8(dati);
    if (!utf8.hasError())
        return t;
    return QString::fromLatin1(dati);
}

// Called before importa returns, so the error is read before the transaction object is destroyed.
void erroreImportUO(DatabaseAzienda &db)
{
    const ErroreDb &e = db.ultimoErrore();
    avvisi().messaggio(QStringLiteral("Errore non gestito. Codice: %1\n%2").arg(e.numero).arg(e.descrizione),
                       QStringLiteral("Import UO"),
                       Avvisi::Icona::Critico);
}

} // namespace

AggiornamentoCodiciIPA::AggiornamentoCodiciIPA(DatabaseAzienda &db)
    : m_db(db)
{}

QString AggiornamentoCodiciIPA::chiaveIndirizzo()
{
    return QStringLiteral("Aggiornamento codici IPA - Indirizzo");
}

QString AggiornamentoCodiciIPA::indirizzoPredefinito()
{
    return QStringLiteral(
        "https://www.indicepa.gov.it/public-services/opendata-read-service.php?dstype=FS&filename=ou.txt");
}

QUrl AggiornamentoCodiciIPA::indirizzo() const
{
    // A stored value that is blank counts as not set and gives way to the default address.
    const QString v = LeggiRiferimento(m_db, chiaveIndirizzo(), indirizzoPredefinito()).trimmed();
    return QUrl(v.isEmpty() ? indirizzoPredefinito() : v);
}

bool AggiornamentoCodiciIPA::Aggiorna(const QString &titolo)
{
    const QUrl url = indirizzo();
    avvisi().beep();
    const QString sito = url.scheme() + QStringLiteral("://") + url.host();
    if (avvisi().domanda(QStringLiteral("Si vuole procedere con l'aggiornamento automatico dell'archivio dei codici "
                                        "IPA prelevando i dati dal sito '%1'?")
                             .arg(sito),
                         titolo,
                         Avvisi::Pulsanti::SiNo,
                         Avvisi::Icona::Domanda,
                         Avvisi::Risposta::Si)
        != Avvisi::Risposta::Si)
        return false;
    MessaggioBarraStato(QStringLiteral("Attendere ... download in corso del file OU.TXT"));
    const QString cartella = Ambiente::cartellaTempSessione();
    QDir().mkpath(cartella);
    const QString file = cartella + QStringLiteral("/ou.txt");
    // An earlier copy must go first, because scarica takes the presence of the file as part of the
    // proof that the download worked.
    if (QFile::exists(file))
        QFile::remove(file);
    CursoreAttesa();
    const bool scaricato = scarica(file, titolo);
    CursoreNormale();
    if (!scaricato)
        return false;
    CursoreAttesa();
    const Esito e = importa(file);
    CursoreNormale();
    MessaggioBarraStato();
    if (!e.riuscito)
        return false;
    avvisi().beep();
    avvisi().messaggio(riepilogo(e), QStringLiteral("Import UO"), iconaRiepilogo(e));
    return true;
}

bool AggiornamentoCodiciIPA::scarica(const QString &file, const QString &titolo)
{
    const QUrl url = indirizzo();
    QString motivo;
    if (ScaricaFileDaURL(url, file, &motivo, attesaSecondi * 1000) && QFile::exists(file))
        return true;
    qWarning() << "ou.txt:" << motivo;
    const QString host = url.host();
    avvisi().messaggio(QStringLiteral("Impossibile scaricare il file di aggiornamento dal sito %1, verificare di "
                                      "essere connessi correttamente ad internet e che il sito %1 sia raggiungibile.")
                           .arg(host),
                       titolo,
                       Avvisi::Icona::Avviso);
    return false;
}

AggiornamentoCodiciIPA::Esito AggiornamentoCodiciIPA::importa(const QString &nomeFile)
{
    Esito esito;
    QFile f(nomeFile);
    if (!f.open(QIODevice::ReadOnly)) {
        avvisi().messaggio(QStringLiteral("Impossibile leggere il file %1: %2").arg(nomeFile, f.errorString()),
                           QStringLiteral("Import UO"),
                           Avvisi::Icona::Critico);
        return esito;
    }
    QStringList righe = testoOu(f.readAll()).split(u'\n');
    f.close();
    // The piece after the last LF is a row only when the file does not end with one.
    if (!righe.isEmpty() && righe.constLast().trimmed().isEmpty())
        righe.removeLast();

    // What is stored, by key folded as the database compares it.
    QHash<QString, QStringList> presenti;
    QString elenco;
    for (const ColonnaUO &c : ColonneUO)
        elenco += QStringLiteral(", \"%1\"").arg(nomeColonnaUO(c));
    {
        // The inner block ends this query before the transaction below is opened.
        Query q(m_db);
        if (!q.esegui(QStringLiteral("SELECT \"Codice\"%1 FROM \"PA UO\"").arg(elenco), {})) {
            erroreImportUO(m_db);
            return esito;
        }
        while (q.next()) {
            QStringList v;
            // Field 0 is the key, so the value of ColonneUO[i] sits in field i + 1.
            for (int i = 0; i < int(ColonneUO.size()); ++i)
                v << q.valore(i + 1).toString();
            presenti.insert(q.valore(0).toString().toUpper(), v);
        }
    }

    QString insCol = QStringLiteral("\"Codice\""), insVal = QStringLiteral(":k"), upd;
    for (int i = 0; i < int(ColonneUO.size()); ++i) {
        insCol += QStringLiteral(", \"%1\"").arg(nomeColonnaUO(ColonneUO[i]));
        insVal += QStringLiteral(", :c%1").arg(i);
        upd += QStringLiteral("%1\"%2\" = :c%3")
                   .arg(i ? QStringLiteral(", ") : QString(), nomeColonnaUO(ColonneUO[i]))
                   .arg(i);
    }
    // Declared before the two statements, the transaction outlives them: locals are destroyed in
    // reverse order.
    TransazioneAzienda tr(m_db);
    Query ins(m_db), agg(m_db);
    if (!tr.valida() || !ins.prepara(QStringLiteral("INSERT INTO \"PA UO\" (%1) VALUES (%2)").arg(insCol, insVal))
        || !agg.prepara(QStringLiteral("UPDATE \"PA UO\" SET %1 WHERE \"Codice\" = :k").arg(upd))) {
        erroreImportUO(m_db);
        return esito;
    }
    MessaggioBarraStato(QStringLiteral(
        "Attendere ... suddivisione del file formato UNIX (LF row terminated) in una matrice di righe."));
    // Row 0 holds the column captions and is skipped.
    for (int n = 1; n < righe.size(); ++n) {
        QString riga = righe.at(n);
        if (riga.endsWith(u'\r'))
            riga.chop(1);
        const QStringList col = riga.split(u'\t');
        // A row with 22 pieces is counted as incomplete and left out; a blank one is skipped
        // without being counted.
        if (col.size() < ColonneRigaUO) {
            if (!riga.trimmed().isEmpty())
                ++esito.incomplete;
            continue;
        }
        // Cut to six characters before trimming, so a key with leading spaces loses characters at
        // its end.
        const QString chiave = col.at(ColonnaChiaveUO).left(6).trimmed();
        if (n % 500 == 0)
            MessaggioBarraStato(
                QStringLiteral("Import in corso, riga: %1 - %2 - %3").arg(n).arg(chiave, col.at(2).left(255).trimmed()));
        if (chiave.isEmpty())
            continue;
        auto it = presenti.find(chiave.toUpper());
        const bool nuovo = it == presenti.end();
        QStringList valori;
        for (int i = 0; i < int(ColonneUO.size()); ++i) {
            QString v = col.at(ColonneUO[i].indice).left(ColonneUO[i].lunghezza).trimmed();
            // An empty piece in the file does not erase what an existing record holds: if Fax is
            // stored and the file gives none, the stored number is written back. A new record
            // takes the empty text.
            if (v.isEmpty() && !nuovo)
                v = it->at(i);
            valori << v;
        }
        Query &q = nuovo ? ins : agg;
        q.bind(QStringLiteral(":k"), nuovo ? chiave : it.key());
        for (int i = 0; i < valori.size(); ++i)
            q.bind(QStringLiteral(":c%1").arg(i), valori.at(i));
        // One failed row gives up the whole import: the function leaves without a commit and
        // returns a fresh Esito, so the counts so far are dropped.
        if (!q.esegui()) {
            erroreImportUO(m_db);
            return Esito{};
        }
        if (nuovo) {
            ++esito.nuovi;
            // Remembering the new record makes a second row with the same key an update instead of
            // another insert. Such a pair counts once in nuovi and once in aggiornati.
            presenti.insert(chiave.toUpper(), valori);
        } else {
            ++esito.aggiornati;
            *it = valori;
        }
    }
    if (!tr.commit()) {
        erroreImportUO(m_db);
        return Esito{};
    }
    // Set only after the commit, so a caller that sees riuscito knows the rows are stored.
    esito.riuscito = true;
    return esito;
}

Avvisi::Icona AggiornamentoCodiciIPA::iconaRiepilogo(const Esito &e)
{
    // Information needs at least one record written and no incomplete row: 3 new and 0 incomplete
    // give it, while 3 new and 1 incomplete, or nothing written, give the warning icon.
    return e.nuovi + e.aggiornati > 0 && e.incomplete == 0 ? Avvisi::Icona::Informazione : Avvisi::Icona::Avviso;
}

QString AggiornamentoCodiciIPA::riepilogo(const Esito &e)
{
    QString t;
    if (e.nuovi > 0)
        t += QStringLiteral("Importati n.%1 nuovi record.\r").arg(e.nuovi);
    if (e.aggiornati > 0)
        t += QStringLiteral("Aggiornati n.%1 record.\r").arg(e.aggiornati);
    // Tested before the incomplete rows are added, so a file with 4 incomplete rows and nothing
    // written shows both this sentence and the count of 4.
    if (t.isEmpty())
        t = QStringLiteral("Nessuna operazione effettuabile.");
    if (e.incomplete > 0)
        t += QStringLiteral("\rRighe incomplete non importate n.%1.").arg(e.incomplete);
    return t;
}
