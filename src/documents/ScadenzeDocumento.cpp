/*
 * Turns a document's advances and payment terms into due-date blocks, and converts those blocks to
 * and from one fixed-width text. GeneraTestoScadenze runs the whole path: it reads the terms, the
 * exclusions and the currency's decimals, has BlocchiScadenze compute the instalments and
 * TestoScadenze write them. LeggiTestoScadenze goes the other way and depends on the same column
 * positions, so the two must change together. Two further lookups fetch what a payment code or a
 * bank brings to the header.
 */
#include "documents/ScadenzeDocumento.h"

#include "core/Avvisi.h"
#include "core/db/MemoriaLetture.h"
#include "core/Formattazione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheTabelle.h"
#include "documents/Documento.h"
#include "documents/TotaliDocumento.h"

namespace {

// The amount as a plain number: decimal comma, no thousands separator, no trailing zeros.
QString testoImporto(Valuta v)
{
    // Works on the raw fixed-point integer, so no floating-point rounding enters. The sign is set
    // aside first, because an amount such as -0,05 has a whole part of 0 that could not carry it.
    qint64 g = v.grezzo();
    const bool negativo = g < 0;
    if (negativo)
        g = -g;
    QString s = QString::number(g / Valuta::Scala);
    if (const qint64 frazione = g % Valuta::Scala) {
        // The fraction needs its leading zeros before the trailing ones are cut: 500 becomes
        // "0500" and then "05", not "5".
        QString f = QStringLiteral("%1").arg(frazione, 4, 10, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        s += QLatin1Char(',') + f;
    }
    return negativo ? QLatin1Char('-') + s : s;
}

// The block layout counts on exactly `larghezza` characters coming back. A field of another width
// would shift everything that follows it.
QString aLarghezza(QString testo, int larghezza)
{
    return AllineaTestoSinistra(testo, larghezza);
}

// Advances of zero produce no block. The others fall due on the document date and pass through
// ImportoDocumento with the document's currency.
QList<BloccoScadenza> acconti(const TestataDocumento &t)
{
    QList<BloccoScadenza> b;
    for (const Valuta a : {t.acconto, t.acconto2})
        if (!a.zero())
            b << BloccoScadenza{QStringLiteral("CO"), t.data, ImportoDocumento(a, t.valuta)};
    return b;
}

// First-instalment kinds that need at least one more instalment after them. GeneraTestoScadenze
// warns when the terms have fewer than two.
bool dueRateAlmeno(const TerminiPagamento &t)
{
    const QString p = t.primaRata.trimmed();
    return p == QLatin1String("IV") || p == QLatin1String("SS");
}

} // namespace

EsitoCodiceDocumento LeggiPagamentoDocumento(DatabaseAzienda &db, const QString &codice, PagamentoDocumento &p)
{
    // An empty result can mean a missing code or a failed read, and the error state checked below
    // tells them apart. An earlier error left in place would make a missing code look like a
    // failure.
    db.azzeraErrore();
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Pagamenti"),
                                        RicercaChiave::codice(codice),
                                        {QStringLiteral("Descrizione Pagamento"),
                                         QStringLiteral("Spese incasso"),
                                         QStringLiteral("Sconto pagamento"),
                                         QStringLiteral("Flag Inizio Scadenza"),
                                         QStringLiteral("Data Diversa Inizio")});
    if (!r)
        return db.ultimoErrore() ? EsitoCodiceDocumento::Errore : EsitoCodiceDocumento::NonTrovato;
    // Reached when the row exists, so on NonTrovato or Errore the caller's `p` keeps its former
    // values. The indexes below follow the order of the column list above.
    p = {};
    p.descrizione = r->VT(0);
    p.speseIncasso = Valuta::daDb(r->grezzo(1));
    p.sconto = r->N(2);
    p.flagInizio = r->VT(3).trimmed();
    p.dataDiversaInizio = r->grezzo(4).toDate();
    return EsitoCodiceDocumento::Trovato;
}

EsitoCodiceDocumento LeggiBancaDocumento(DatabaseAzienda &db,
                                         const QString &banca,
                                         const QString &agenzia,
                                         QString &descrizione)
{
    db.azzeraErrore();
    // An empty agency is searched as a single blank, the key under which the bank itself is
    // stored. `descrizione` is changed on success alone.
    const auto r = RicercaChiave::leggi(db,
                                        QStringLiteral("Banche Clienti"),
                                        {banca, agenzia.isEmpty() ? QStringLiteral(" ") : agenzia},
                                        {QStringLiteral("descrizione")});
    if (!r)
        return db.ultimoErrore() ? EsitoCodiceDocumento::Errore : EsitoCodiceDocumento::NonTrovato;
    descrizione = r->VT(0);
    return EsitoCodiceDocumento::Trovato;
}

QList<BloccoScadenza> BlocchiScadenze(const TestataDocumento &t,
                                      const TotaliDocumento &totali,
                                      const std::optional<TerminiPagamento> &termini,
                                      const EsclusioniCliFor &esclusioni,
                                      int decimali)
{
    QList<BloccoScadenza> blocchi = acconti(t);
    if (!termini)
        return blocchi;
    const Valuta iva = ImpostaTabellaIva(totali.tabella, t.valuta);
    const Valuta spese = totali.bolli + t.speseTrasporto + t.speseIncasso;
    // The alternative start date applies when the terms ask for it with "DD" and the header holds
    // a valid one. Otherwise the instalments start from the document date.
    const QDate inizio = termini->inizio == QLatin1String("DD") && t.dataDiversaInizio.isValid() ? t.dataDiversaInizio
                                                                                                 : t.data;
    // Stamp duty, transport and collection expenses reach the calculator together in `spese`,
    // while ImportiBolli is passed empty.
    const auto rate
        = CalcolaRate(*termini, esclusioni, ImportiBolli{}, totali.totaleDaPagare, iva, spese, decimali, inizio);
    for (const Rata &r : rate)
        blocchi << BloccoScadenza{termini->tipo, r.scadenza, r.importo};
    return blocchi;
}

QString TestoScadenze(const QList<BloccoScadenza> &blocchi)
{
    QString testo;
    // Each block takes 2 + 1 + 8 + 1 + 12 = 24 characters, the value of LunghezzaBloccoScadenza,
    // with no separator between blocks. An advance of 1234.5 on 5 March 2024 begins "CO 05/03/24
    // 1234,5" and is filled with blanks.
    for (const auto &b : blocchi)
        testo += aLarghezza(b.tipo, 2) + QLatin1Char(' ') + aLarghezza(b.data.toString(QStringLiteral("dd/MM/yy")), 8)
                 + QLatin1Char(' ') + aLarghezza(testoImporto(b.importo), 12);
    return testo;
}

QList<BloccoScadenza> LeggiTestoScadenze(const QString &testo, const QDate &dataDocumento)
{
    const QDate riferimento = dataDocumento.isValid() ? dataDocumento : QDate::currentDate();
    // Integer division drops the last two digits of the year: 2099 gives 2000.
    const int secolo = riferimento.year() / 100 * 100;
    QList<BloccoScadenza> blocchi;
    // Twelve characters cover the type, the date and their blanks, so a last block whose trailing
    // blanks were lost is still read. A shorter remainder is ignored.
    for (qsizetype i = 0; i + 12 <= testo.size(); i += LunghezzaBloccoScadenza) {
        const QString b = testo.mid(i, LunghezzaBloccoScadenza);
        BloccoScadenza s;
        s.tipo = b.left(2).trimmed();
        const QStringList parti = b.mid(3, 8).split(QLatin1Char('/'));
        // A blank or malformed date leaves `s.data` invalid, but the block is kept with its type
        // and amount.
        if (parti.size() == 3) {
            const int giorno = parti[0].toInt(), mese = parti[1].toInt(), anno = parti[2].toInt();
            s.data = QDate(secolo + anno, mese, giorno);
            // For a document of 15/12/2099, "15/01/00" first becomes 15/01/2000, which lies before
            // the document, and so moves to 15/01/2100.
            if (s.data.isValid() && s.data < riferimento)
                s.data = QDate(secolo + 100 + anno, mese, giorno);
        }
        // An amount that cannot be parsed becomes a default Valuta and does not stop the reading.
        s.importo = Valuta::daTesto(b.mid(12).trimmed()).value_or(Valuta());
        blocchi << s;
    }
    return blocchi;
}

QString GeneraTestoScadenze(DatabaseAzienda &db,
                            const TestataDocumento &t,
                            const TotaliDocumento &totali,
                            const QString &titolo)
{
    // The wait cursor must be switched off on both ways out of the function.
    avvisi().cursoreAttesa(true);
    bool letto = false;
    const auto termini = LeggiTerminiPagamento(db, t.codicePagamento, letto);
    // Two cases share this exit and differ in their message: `letto` false means the read failed,
    // `letto` true without terms means the code is unknown. Either way the text still lists the
    // advances.
    if (!letto || !termini) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        if (!letto)
            avvisi().messaggio(QStringLiteral("Ho avuto problemi durante la consultazione dell'archivio Pagamenti"),
                               titolo,
                               Avvisi::Icona::Avviso);
        else
            avvisi().messaggio(QStringLiteral("Codice pagamento non trovato in archivio!"),
                               titolo + QStringLiteral(" - Fase di generazione scadenze"),
                               Avvisi::Icona::Avviso);
        return TestoScadenze(acconti(t));
    }
    // This is a warning and nothing more: the instalments are computed from the same terms
    // afterwards.
    if (dueRateAlmeno(*termini) && termini->rate <= 1) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Calcolo delle scadenze incompleto, il pagamento deve avere almeno 2 rate!"),
                           titolo,
                           Avvisi::Icona::Avviso);
    }
    const EsclusioniCliFor esclusioni = LeggiEsclusioniCliFor(db, t.tipoCliFor, t.controparte);
    // The currency is part of the key, so that the decimals found for one currency are not used
    // for another. The \x01 character separates it from the fixed name.
    const int decimali = MemoriaLetture::unaVolta(db,
                                                  MemoriaLetture::Ambito::Tutte,
                                                  QStringLiteral("DecimaliValuta\x01") + t.valuta.trimmed(),
                                                  [&] { return GetDecimaliValuta(db, t.valuta); });
    const QString testo = TestoScadenze(BlocchiScadenze(t, totali, termini, esclusioni, decimali));
    avvisi().cursoreAttesa(false);
    return testo;
}
