/*
 * Imports one received electronic invoice file into the warehouse and keeps the settings this
 * needs. ImportaFile is the centre: it reads the settings, has the file parsed, hands the result
 * to ImportFattureMagazzino and writes the log. It does not move the file but returns the target
 * folder, for a later call to SpostaFile. The window's fields and the folder indices are stored as
 * single reference values under text keys, and reading and saving must build the same keys.
 * VisualizzaFatturaXML stands apart and picks what to open for showing an invoice.
 */
#include "einvoice/ImportFattureXML.h"

#include "core/Ambiente.h"
#include "core/Impostazioni.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/RicercaChiave.h"
#include "einvoice/ArchivioSDI.h"
#include "einvoice/GenerazioneFatturaPA.h"
#include "rules/RegoleFatturaElettronica.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ImportFattureXML {

namespace {

// Joined with a name from Chiavi to form the stored key, for example "Import fatture XML:
// deposito". Changing either text makes the values already stored unreachable.
const QString Prefisso = QStringLiteral("Import fatture XML: ");

struct Chiave
{
    const char *nome;
    QString Impostazioni::*campo;
};
// One table drives both loading and saving, so a text field added here is handled by both. The
// pointer to member says which field of Impostazioni a key fills. The one bool, mostraAllegati,
// does not fit that type and is treated separately.
const Chiave Chiavi[] = {
    {"causale fatture", &Impostazioni::causaleFatture},
    {"causale note credito", &Impostazioni::causaleNoteCredito},
    {"deposito", &Impostazioni::deposito},
    {"pagamento", &Impostazioni::pagamento},
    {"numero listino", &Impostazioni::listino},
    {"codice nazione", &Impostazioni::nazione},
    {"sottoconto fornitori", &Impostazioni::sottoconto},
    {"contropartita costo", &Impostazioni::contropartitaCosto},
    {"contropartita ricavo", &Impostazioni::contropartitaRicavo},
    {"codice IVA", &Impostazioni::codiceIva},
};

// SHA-256 of the whole file. An empty result means the file could not be read; an empty file still
// gives 32 bytes, so the two cases stay apart.
QByteArray impronta(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return {};
    return h.result();
}

} // namespace

Impostazioni LeggiImpostazioniImport(DatabaseAzienda &db)
{
    Impostazioni i;
    for (const Chiave &c : Chiavi)
        i.*c.campo = LeggiRiferimento(db, Prefisso + QString::fromLatin1(c.nome));
    // Only the exact text "1" counts as true; a missing value or another text gives false.
    i.mostraAllegati = LeggiRiferimento(db, Prefisso + QStringLiteral("mostra allegati")) == QLatin1String("1");
    return i;
}

bool SalvaImpostazioniImport(DatabaseAzienda &db, const Impostazioni &i)
{
    // The first write that fails ends the save, so keys earlier in the table may already hold
    // their new values when false comes back.
    for (const Chiave &c : Chiavi)
        if (!ScriviRiferimento(db, Prefisso + QString::fromLatin1(c.nome), i.*c.campo))
            return false;
    return ScriviRiferimento(db,
                             Prefisso + QStringLiteral("mostra allegati"),
                             i.mostraAllegati ? QStringLiteral("1") : QStringLiteral("0"));
}

DatiStandardAzienda LeggiDatiStandardAzienda(DatabaseAzienda &db)
{
    DatiStandardAzienda d;
    Query q(db);
    // Only the first row is used. A failed query and an empty table both give back empty fields,
    // so the caller cannot tell them apart from this result.
    if (!q.esegui(QStringLiteral("SELECT \"Codice Nazione\", \"SottocontoFornitori\", \"Codice Iva Standard\", "
                                 "\"Contropartita costo\", \"Contropartita ricavo\" FROM \"Tabella Azienda\""),
                  {})
        || !q.next())
        return d;
    d.nazione = q.valore(0).toString();
    d.sottoconto = q.valore(1).toString();
    d.codiceIva = q.valore(2).toString();
    d.contropartitaCosto = q.valore(3).toString();
    d.contropartitaRicavo = q.valore(4).toString();
    return d;
}

std::optional<QString> DescrizioneCodice(DatabaseAzienda &db, Archivio archivio, const QString &codice)
{
    // Indexed by the numeric value of Archivio, so the rows must keep the order of that enum:
    // Nazione is 2 and finds "Nazioni". A new enumerator needs its row at the same position.
    static const std::pair<const char *, const char *> tabelle[] = {
        {"Depositi", "descrizione"},
        {"Causali di Magazzino", "Descrizione Causale"},
        {"Nazioni", "Descrizione Nazione"},
        {"Anagrafica Listini", "Descrizione Listino"},
        {"Pagamenti", "Descrizione Pagamento"},
        {"Codici Iva", "Descrizione Iva"},
    };
    const auto &[tabella, colonna] = tabelle[int(archivio)];
    const auto r = RicercaChiave::leggi(db,
                                        QString::fromUtf8(tabella),
                                        RicercaChiave::codice(codice),
                                        {QString::fromUtf8(colonna)});
    if (!r)
        return std::nullopt;
    return r->T(0);
}

int IndiceCartellaIniziale(DatabaseAzienda &db, const QString &oggetto)
{
    // Without a stored value the start folder has index 1, while the target folder below defaults
    // to 0. Stored text that is no number becomes 0 through toInt.
    return LeggiRiferimento(db,
                            QStringLiteral("Archivio SDI: Indice directory iniziale file import ") + oggetto,
                            QStringLiteral("1"))
        .toInt();
}

int IndiceCartellaSpostamento(DatabaseAzienda &db, const QString &oggetto)
{
    return LeggiRiferimento(db,
                            QStringLiteral("Archivio SDI: Indice directory spostamento file import ") + oggetto,
                            QStringLiteral("0"))
        .toInt();
}

bool SalvaIndiciCartelle(DatabaseAzienda &db, const QString &oggetto, int iniziale, int spostamento)
{
    return ScriviRiferimento(db,
                             QStringLiteral("Archivio SDI: Indice directory iniziale file import ") + oggetto,
                             QString::number(iniziale))
           && ScriviRiferimento(db,
                                QStringLiteral("Archivio SDI: Indice directory spostamento file import ") + oggetto,
                                QString::number(spostamento));
}

QString CartellaIniziale(DatabaseAzienda &db)
{
    return GetPathArchivioSDIRicezione(CartellaBaseSDI(db), IndiceCartellaIniziale(db));
}

QString CartellaSpostamento(DatabaseAzienda &db)
{
    return GetPathArchivioSDIImportati(CartellaBaseSDI(db), IndiceCartellaSpostamento(db));
}

QString PercorsoLog()
{
    return Ambiente::cartellaTempSessione() + QStringLiteral("/ImportFatturaPAPRMagazzino.log");
}

EsitoImportFile ImportaFile(DatabaseAzienda &db, const QString &percorso, const OpzioniImportMagazzino &opzioni)
{
    EsitoImportFile e;
    OpzioniLetturaFattura lettura;
    // The setting readers return plain values, which do not show whether the database failed.
    // Comparing the count of failed statements before and after them reveals a failure while
    // nothing has been written yet.
    const quint64 fallite = IstruzioniFallite();
    lettura.comandoClienteScambio = ComandoClienteScambio(db);
    e.cartellaSpostamento = CartellaSpostamento(db);
    if (IstruzioniFallite() != fallite) {
        e.messaggio = QStringLiteral("Errore nella lettura delle impostazioni, operazione interrotta: ")
                      + db.ultimoErrore().descrizione;
        return e;
    }
    // Attachments are not decoded here, so e.fattura comes back without them.
    lettura.allegati = false;
    const EsitoLetturaFattura letta = LeggiFatturaRicevuta(percorso, e.fattura, lettura);
    e.messaggio = letta.messaggio;
    if (!letta.ok())
        return e;
    e.letta = true;
    QDir().mkpath(QFileInfo(PercorsoLog()).absolutePath());
    ImportFattureMagazzino imp(db, opzioni);
    EsitoImportMagazzino esito;
    // After a successful read the type is either Ordinaria or Semplificata, because the reader
    // refuses a file with neither; one comparison is enough.
    e.importata = e.fattura.tipo == TipoFatturaRicevuta::Semplificata
                      ? imp.ImportFatturaPRSMagazzino(e.fattura, esito)
                      : imp.ImportFatturaPAPRMagazzino(e.fattura, esito);
    e.numeroMovimento = esito.numeroMovimento;
    // The log lines are also returned to the caller, so a log file that cannot be written does not
    // alter the outcome of an import already done.
    e.registro = esito.registro;
    (void) ScriviLogImport(PercorsoLog(), e.registro);
    return e;
}

EsitoSpostamento SpostaFile(const QString &file, const QString &cartella, QString &destinazione, QString &errore)
{
    // Both outputs are reset first. For an empty folder destinazione stays empty; in the later
    // outcomes it holds the intended path, even after a failure.
    destinazione.clear();
    errore.clear();
    if (cartella.isEmpty())
        return EsitoSpostamento::NonRichiesto;
    const QFileInfo origine(file);
    destinazione = QDir(cartella).absoluteFilePath(origine.fileName());
    // The comparison ignores case because two spellings can name one file. Without this exit, the
    // replacement step below would delete the received file itself.
    if (QFileInfo(destinazione).absoluteFilePath().toLower() == origine.absoluteFilePath().toLower())
        return EsitoSpostamento::NonRichiesto;
    if (!QDir().mkpath(cartella)) {
        errore = QStringLiteral("Impossibile creare la cartella '") + cartella + u'\'';
        return EsitoSpostamento::Fallito;
    }
    // A file of that name already filed there is replaced, as a copy over it would.
    if (QFileInfo::exists(destinazione) && !QFile::remove(destinazione)) {
        errore = QStringLiteral("Impossibile sostituire il file '") + destinazione + u'\'';
        return EsitoSpostamento::Fallito;
    }
    if (QFile::rename(file, destinazione))
        return EsitoSpostamento::Spostato;
    // A rename cannot cross file systems: the received invoice is copied, and the file in the
    // inbox is removed only once the copy reads back the same, so no invoice is ever lost.
    const QByteArray prima = impronta(file);
    QFile sorgente(file);
    // An empty digest means the source could not be read, which ends the attempt before any copy
    // is made. The error text is taken before the partial copy is removed.
    if (prima.isEmpty() || !sorgente.copy(destinazione) || impronta(destinazione) != prima) {
        errore = sorgente.errorString();
        QFile::remove(destinazione);
        return EsitoSpostamento::Fallito;
    }
    // When the received file cannot be deleted, the copy is withdrawn, so the invoice does not
    // stay in both the inbox and the archive.
    if (!QFile::remove(file)) {
        errore = QStringLiteral("Impossibile cancellare il file '") + file + u'\'';
        QFile::remove(destinazione);
        return EsitoSpostamento::Fallito;
    }
    return EsitoSpostamento::Spostato;
}

QString VisualizzaFatturaXML(const QString &fileXml)
{
    QFile f(fileXml);
    QByteArray testo;
    if (f.open(QIODevice::ReadOnly))
        testo = f.readAll();
    f.close();
    const QString cartella = Ambiente::cartellaProgramma();
    QString foglio;
    // The format is recognised by searching the raw bytes for the namespace text. A file in UTF-16
    // does not match, since its characters take two bytes each, and is then shown as XML.
    if (testo.contains("http://www.fatturapa.gov.it/sdi/fatturapa/v1.1"))
        foglio = cartella + QStringLiteral("/fatturapa_v1.1.xsl");
    else if (testo.contains("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2"))
        foglio = cartella + QStringLiteral("/XSL fatturaordinaria.xsl");
    if (foglio.isEmpty() || !QFileInfo::exists(foglio))
        return fileXml;
    // Dots become underscores before the extension is added: "a.b.xml" gives "a_b_xml.html". Files
    // of the same name from different folders share one preview.
    const QString html = Ambiente::cartellaTempSessione() + QLatin1Char('/')
                         + QFileInfo(fileXml).fileName().replace(QLatin1Char('.'), QLatin1Char('_'))
                         + QStringLiteral(".html");
    return MakeAnteprimaFatturaElettronica(fileXml, foglio, html) ? html : fileXml;
}

} // namespace ImportFattureXML
