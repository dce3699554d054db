#include "warehouse/ImportFileConsegna.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/TestoAnsi.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheTabelle.h"
#include "core/ricerche/ScrittureRapide.h"
#include "rules/PrezziListino.h"

#include <QDir>
#include <QFile>

namespace {

// The last field each format reads: a line that stops before it is broken.
int ultimoCampo(FormatoConsegna f)
{
    return f == FormatoConsegna::Edif ? 10 : 13;
}

QString codiceEdif(const QString &prefisso, const QString &codice)
{
    if (codice.isEmpty())
        return QStringLiteral("-M");
    const QString intero = prefisso + QLatin1Char(' ') + codice;
    if (intero.size() < 22)
        return intero;
    QString compatto = codice;
    compatto.remove(QLatin1Char(' '));
    return (prefisso + QLatin1Char(' ') + compatto).left(21);
}

QString codiceSonepar(QString codice)
{
    if (codice.isEmpty())
        return QStringLiteral("-M");
    if (codice.size() > 21)
        codice = codice.remove(QLatin1Char(' ')).left(21);
    return codice;
}

bool scriviLog(const QString &file, const QStringList &righe)
{
    return ScriviFileAtomico(file, righe.isEmpty() ? QByteArray() : TestoAnsi::unisciRighe(righe));
}

} // namespace

LetturaConsegna LeggiFileConsegna(FormatoConsegna formato,
                                  const QByteArray &contenuto,
                                  int lunghezzaDescrizione,
                                  int decimaliPrezzo)
{
    LetturaConsegna l;
    const QStringList righe = TestoAnsi::righe(contenuto);
    const QChar separatore = formato == FormatoConsegna::Edif ? QLatin1Char('|') : QLatin1Char(';');
    const int n = lunghezzaDescrizione > 0 ? lunghezzaDescrizione : 30;
    // Sonepar files open with their header row; Edif files have none.
    for (int i = formato == FormatoConsegna::Sonepar ? 1 : 0; i < righe.size(); ++i) {
        QStringList campi = righe.at(i).split(separatore);
        if (campi.size() < 2)
            continue;
        if (campi.size() <= ultimoCampo(formato)) {
            l.rigaErrore = i + 1;
            l.errore = QStringLiteral("Errore alla riga %1 del file: la riga ha %2 campi, ne servono almeno %3. "
                                      "Il file non è stato importato.")
                           .arg(i + 1)
                           .arg(campi.size())
                           .arg(ultimoCampo(formato) + 1);
            l.record.clear();
            return l;
        }
        for (QString &c : campi)
            c = c.trimmed();
        RecordConsegna r;
        r.riga = i + 1;
        r.testo = righe.at(i);
        QString descrizione;
        if (formato == FormatoConsegna::Edif) {
            r.codice = codiceEdif(campi.at(0), campi.at(10));
            r.data = TestoInData(campi.at(3));
            r.numeroDocumento = campi.at(4).right(6);
            descrizione = campi.at(5);
            r.unita = campi.at(6).left(2);
            r.quantita = NumNullToZero(campi.at(7));
            r.prezzoListino = NumNullToZero(campi.at(8));
            r.importo = NumNullToZero(campi.at(9));
        } else {
            r.numeroDocumento = campi.at(0).right(6);
            r.data = TestoInData(campi.at(1));
            r.codice = codiceSonepar(campi.at(8));
            descrizione = campi.at(9);
            r.quantita = NumNullToZero(campi.at(11));
            r.importo = NumNullToZero(campi.at(12));
            r.unita = campi.at(13).left(2);
        }
        r.codice = r.codice.trimmed().toUpper();
        r.descrizione = descrizione.left(n).trimmed();
        r.descrizione2 = descrizione.mid(n, n).trimmed();
        r.prezzoUnitario = r.quantita == 0 ? 0 : ArrotondaDecimali(r.importo / r.quantita, decimaliPrezzo);
        l.record << r;
    }
    return l;
}

QString FileLogConsegna(FormatoConsegna formato)
{
    return Ambiente::cartellaProgramma()
           + (formato == FormatoConsegna::Edif ? QStringLiteral("/Temp/Import articoli edif.log")
                                               : QStringLiteral("/Temp/Import articoli sonepar.log"));
}

EsitoImportConsegna ImportaFileConsegna(DatabaseAzienda &db, const QString &file, const OpzioniImportConsegna &o)
{
    EsitoImportConsegna e;
    QString cartella = Ambiente::cartellaProgramma() + QStringLiteral("/Temp");
    NormalizzaPercorso(cartella);
    e.fileLog = FileLogConsegna(o.formato);
    QStringList log;
    const auto fallito = [&](const QString &testo) {
        avvisi().beep();
        mostraAvviso(testo, o.titolo);
        if (!scriviLog(e.fileLog, {QStringLiteral("- ") + testo}))
            qWarning("Log dell'import non scritto: %s", qPrintable(e.fileLog));
        e.record.clear();
        e.creati.clear();
        return e;
    };

    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fallito(QStringLiteral("File non trovato."));
    const LetturaConsegna lettura = LeggiFileConsegna(o.formato, f.readAll(), o.lunghezzaDescrizione, o.decimaliPrezzo);
    f.close();
    if (lettura.rigaErrore > 0)
        return fallito(lettura.errore);

    // A read that fails answers a default: any failed statement stops the import.
    const quint64 fallitePrima = IstruzioniFallite();
    const QString ragioneSociale = GetRagioneSocialeCliFor(db, o.fornitore, QStringLiteral("F"));
    const QString descrizioneListino = o.listino.isEmpty() ? QString() : GetDescrizioneListino(db, o.listino).trimmed();
    if (IstruzioniFallite() != fallitePrima)
        return fallito(QStringLiteral("Errore nella lettura del fornitore e del listino: %1. Il file non è stato "
                                      "importato.")
                           .arg(db.ultimoErrore().descrizione));
    TransazioneAzienda tr(db);
    for (RecordConsegna r : lettura.record) {
        if (r.unita.isEmpty())
            r.unita = o.unita.left(2);
        const auto guasto = [&] {
            return fallito(QStringLiteral("Errore alla riga %1 del file: %2. Il file non è stato importato.")
                               .arg(r.riga)
                               .arg(db.ultimoErrore().descrizione));
        };
        if (r.codice == QLatin1String("-M")) {
            // The free row's item is the window's own, made with its defaults.
            if (!CreaArticoloSpecialeSeMancante(db, r.codice))
                return guasto();
        } else if (!EsisteArticolo(db, r.codice)) {
            DatiArticoloRapido a;
            a.codice = r.codice;
            a.descrizione = r.descrizione;
            a.descrizione2 = r.descrizione2;
            a.unitaMisura = r.unita;
            a.codiceIva = o.codiceIva;
            a.contropartitaCosto = o.contropartitaCosto;
            a.contropartitaRicavo = o.contropartitaRicavo;
            a.suInventario = o.suInventario ? QStringLiteral("1") : QStringLiteral("0");
            a.suSchedeArticoli = o.suSchede ? QStringLiteral("1") : QStringLiteral("0");
            a.costoStandard = r.prezzoUnitario;
            a.importoUltimoAcquisto1 = r.prezzoUnitario;
            a.fornitore1 = o.fornitore;
            a.ragioneSocialeFornitore1 = ragioneSociale.left(30);
            a.dataUltimoAcquisto1 = o.dataRegistrazione.isValid() ? QVariant(TestoData(o.dataRegistrazione))
                                                                  : QVariant();
            if (!ScriviDatiArticolo(db, a, o.hWnd))
                return guasto();
            e.creati << r.codice;
            log << QStringLiteral("- Creato il nuovo articolo con il codice '") + r.codice
                       + QStringLiteral("' con i dati minimi, verificare e completare i dati anagrafici.");
        }
        if (o.formato == FormatoConsegna::Edif && !o.listino.isEmpty() && r.codice != QLatin1String("-M")
            && !ScriviPrezzoListino(db, r.codice, o.listino, descrizioneListino, r.prezzoListino, 0, 0))
            return guasto();
        if (IstruzioniFallite() != fallitePrima)
            return guasto();
        e.record << r;
    }
    if (!tr.commit())
        return fallito(QStringLiteral("Errore nella scrittura degli articoli: %1. Il file non è stato importato.")
                           .arg(db.ultimoErrore().descrizione));
    if (!scriviLog(e.fileLog, log))
        qWarning("Log dell'import non scritto: %s", qPrintable(e.fileLog));
    e.riuscito = true;
    return e;
}

PredefinitiConsegna LeggiPredefinitiConsegna(DatabaseAzienda &db)
{
    PredefinitiConsegna p;
    const auto r = RicercaChiave::primoRecord(db,
                                              QStringLiteral("Tabella Azienda"),
                                              {QStringLiteral("Unità di Misura prop"),
                                               QStringLiteral("Scaglione provvigioni prop"),
                                               QStringLiteral("Codice Iva Standard"),
                                               QStringLiteral("Contropartita costo"),
                                               QStringLiteral("Contropartita ricavo")});
    if (!r)
        return p;
    p.unita = r->T(0).trimmed();
    p.scaglione = r->T(1).trimmed().left(1);
    p.codiceIva = r->T(2).trimmed().left(3);
    p.contropartitaCosto = r->T(3).trimmed();
    p.contropartitaRicavo = r->T(4).trimmed();
    return p;
}
