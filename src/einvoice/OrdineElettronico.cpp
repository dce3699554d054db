#include "einvoice/OrdineElettronico.h"

#include "core/Ambiente.h"
#include "core/Impostazioni.h"
#include "core/TestoUtf8.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheTabelle.h"

#include <QDir>
#include <QSaveFile>

namespace {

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

bool MakeOrdinePreconcordato(DatabaseAzienda &db,
                             DocumentoVendita &doc,
                             const DatiOrdinePreconcordato &dati,
                             const QString &nomeFile,
                             int &errori)
{
    return scrittore() && scrittore()(db, doc, dati, nomeFile, errori);
}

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

qint64 ProssimoProgressivoOrdine(DatabaseAzienda &db)
{
    return LeggiRiferimento(db, ChiaviOrdineElettronico::Progressivo, QStringLiteral("0")).trimmed().toLongLong() + 1;
}

QString FileLogOrdiniXML()
{
    return Ambiente::cartellaProgramma() + QStringLiteral("/Temp/ErroriGenerazioneOrdineElettronico.txt");
}

void ApriLogErroriOrdiniXML()
{
    QDir().mkpath(Ambiente::cartellaProgramma() + QStringLiteral("/Temp"));
    const QString regola = QStringLiteral("+") + QString(110, QLatin1Char('-')) + QStringLiteral("+");
    const QString titolo = QStringLiteral(
        "ERRORI RISCONTRATI DURANTE LA FASE DI GENERAZIONE DEI FILE XML (ORDINI ELETTRONICI)");
    QSaveFile f(FileLogOrdiniXML());
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(TestoUtf8::unisciRighe({regola,
                                    QStringLiteral("\u00A6 ")
                                        + titolo.leftJustified(int(regola.size()) - 3, QLatin1Char(' '))
                                        + QStringLiteral("\u00A6"),
                                    regola}));
    (void) f.commit();
}
