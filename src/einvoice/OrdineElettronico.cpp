/*
 * Generates the XML file of an electronic order and gives it its sending progressive, while the
 * XML itself comes from a writer function registered at run time. GeneraOrdineElettronico ties the
 * rest together: inside one transaction it picks the number, builds the file name, calls the
 * writer and stores the counter. The document in memory takes the number only after the commit.
 * Problems go to a text log in the session's temp folder, numbered by the caller's error count.
 */
#include "einvoice/OrdineElettronico.h"

#include "core/Ambiente.h"
#include "core/Impostazioni.h"
#include "core/TestoUtf8.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "documents/DocumentoVendita.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr qint64 BloccoProgressivoOrdine = 0x4F524458; // "ORDX"

// A function-local static is built on first use, so a writer can be registered even during the
// start-up of other static objects.
ScrittoreOrdinePreconcordato &scrittore()
{
    static ScrittoreOrdinePreconcordato s;
    return s;
}

} // namespace

void ImpostaScrittoreOrdinePreconcordato(ScrittoreOrdinePreconcordato s)
{
    scrittore() = std::move(s);
}

bool ScrittoreOrdinePreconcordatoDisponibile()
{
    return static_cast<bool>(scrittore());
}

// Without a registered writer the result is false and errori stays unchanged, so no message
// explains that case.
bool MakeOrdinePreconcordato(DatabaseAzienda &db,
                             DocumentoVendita &doc,
                             const DatiOrdinePreconcordato &dati,
                             const QString &nomeFile,
                             int &errori)
{
    return scrittore() && scrittore()(db, doc, dati, nomeFile, errori);
}

// Pads to five digits: "42" gives "00042", while text that is not a number, the empty one
// included, gives "00001". Longer numbers are not cut.
QString FormatProgressivoInvioOrdine(const QString &valore)
{
    bool ok = false;
    qint64 n = valore.trimmed().toLongLong(&ok);
    if (!ok)
        n = 1;
    return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

QString NomeFileOrdineElettronico(DatabaseAzienda &db, const QString &progressivo)
{
    return GetCodiceISONazione(db, GetNazioneAzienda(db)).trimmed() + GetCodiceFiscaleAzienda(db).trimmed()
           + QLatin1Char('_') + FormatProgressivoInvioOrdine(progressivo) + QStringLiteral(".xml");
}

// Only reads the counter: a stored "41" gives 42, and a missing or non-numeric value gives 1. Two
// callers can get the same number unless they hold the lock taken in GeneraOrdineElettronico.
qint64 ProssimoProgressivoOrdine(DatabaseAzienda &db)
{
    return LeggiRiferimento(db, ChiaviOrdineElettronico::Progressivo, QStringLiteral("0")).trimmed().toLongLong() + 1;
}

QString FileLogOrdiniXML()
{
    return Ambiente::cartellaTempSessione() + QStringLiteral("/ErroriGenerazioneOrdineElettronico.txt");
}

// Starts the log afresh, replacing earlier messages.
void ApriLogErroriOrdiniXML()
{
    const QString regola = QStringLiteral("+") + QString(110, QLatin1Char('-')) + QStringLiteral("+");
    const QString titolo = QStringLiteral(
        "ERRORI RISCONTRATI DURANTE LA FASE DI GENERAZIONE DEI FILE XML (ORDINI ELETTRONICI)");
    QSaveFile f(FileLogOrdiniXML());
    if (!f.open(QIODevice::WriteOnly))
        return;
    // The rule is 112 characters wide; the title is padded to 109 because its borders take the
    // other three.
    f.write(TestoUtf8::unisciRighe({regola,
                                    QStringLiteral("\u00A6 ")
                                        + titolo.leftJustified(int(regola.size()) - 3, QLatin1Char(' '))
                                        + QStringLiteral("\u00A6"),
                                    regola}));
    (void) f.commit();
}

void ScriviLogErroriOrdiniXML(const QStringList &righe)
{
    if (!QFile::exists(FileLogOrdiniXML()))
        ApriLogErroriOrdiniXML();
    QFile f(FileLogOrdiniXML());
    if (f.open(QIODevice::Append))
        f.write(TestoUtf8::unisciRighe(righe));
}

// The setting may name the schema file itself or a folder; when blank, the program folder is
// searched. The result is empty when the path does not exist or holds neither candidate.
QString FileSchemaOrdineXml(DatabaseAzienda &db)
{
    const QString scelta = LeggiRiferimentoMemo(db, ChiaviOrdineElettronico::CartellaSchemi, QString()).trimmed();
    const QFileInfo info(scelta.isEmpty() ? Ambiente::cartellaProgramma() : scelta);
    if (info.isFile())
        return info.absoluteFilePath();
    if (!info.isDir())
        return {};
    const QDir dir(info.absoluteFilePath());
    for (const QString &nome :
         {QStringLiteral("UBL-OrderResponse-2.1.xsd"), QStringLiteral("maindoc/UBL-OrderResponse-2.1.xsd")})
        if (dir.exists(nome))
            return dir.absoluteFilePath(nome);
    return {};
}

EsitoOrdineElettronico GeneraOrdineElettronico(DatabaseAzienda &db,
                                               DocumentoVendita &doc,
                                               const DatiOrdinePreconcordato &dati,
                                               const QString &scelto,
                                               const QString &proposto,
                                               int &errori)
{
    EsitoOrdineElettronico esito;
    const auto problema = [&errori](const QString &testo) {
        ScriviLogErroriOrdiniXML({QString::number(++errori) + QStringLiteral(") ") + testo});
    };
    TransazioneAzienda tr(db);
    bool bloccato = tr.valida();
    const QString blocco = db.dialetto().bloccoTransazione();
    // A dialect with an empty lock statement relies on the transaction alone.
    if (bloccato && !blocco.isEmpty()) {
        Query q(db);
        bloccato = q.esegui(blocco, {BloccoProgressivoOrdine});
    }
    if (!bloccato) {
        problema(QStringLiteral("Impossibile riservare il progressivo di invio: ") + db.ultimoErrore().descrizione);
        return esito;
    }
    // A document that already has a number keeps it, so generating it again does not advance the
    // counter. A new number must be read after the lock, or two sessions could take the same one.
    const qint64 proprio = doc.testata().paProgInvio;
    esito.progressivo = proprio != 0 ? proprio : ProssimoProgressivoOrdine(db);
    esito.nomeFile = scelto;
    // An unchanged proposed name is rebuilt in the chosen folder, since its number may differ from
    // the one just reserved. A name the user changed is kept as it is.
    if (QFileInfo(scelto).fileName() == QFileInfo(proposto).fileName())
        esito.nomeFile = QFileInfo(scelto).absolutePath() + QLatin1Char('/')
                         + NomeFileOrdineElettronico(db, QString::number(esito.progressivo));
    if (!MakeOrdinePreconcordato(db, doc, dati, esito.nomeFile, errori))
        return esito;
    // The counter is stored only once the file is written, so a failed write uses up no number.
    if (proprio == 0
        && !ScriviRiferimento(db, ChiaviOrdineElettronico::Progressivo, QString::number(esito.progressivo))) {
        QFile::remove(esito.nomeFile);
        problema(QStringLiteral("Impossibile memorizzare il progressivo di invio: ") + db.ultimoErrore().descrizione);
        return esito;
    }
    if (!tr.commit()) {
        // The progressive was not kept: the file must not stay under it.
        QFile::remove(esito.nomeFile);
        problema(QStringLiteral("Impossibile memorizzare il progressivo di invio: ") + db.ultimoErrore().descrizione);
        return esito;
    }
    doc.testata().paProgInvio = qint32(esito.progressivo);
    esito.scritto = true;
    return esito;
}
