/*
 * Turns a sales document into the fixed-width lines of an EDI invoice or credit note and can write
 * them to disk. Scrivi calls Componi, which builds a one-use Compositore; its record methods
 * append to one shared list, so the order of their calls is the order of the lines. Descriptive
 * rows are parsed for references, which are held and attached to the product rows that follow
 * them. For credit notes, AggiungiRiferimenti can first put markers and a reference row into the
 * document; tipoRiga and Pendenti later find them again by their text, so both sides must agree on
 * the spelling. The sender's identifiers and two switches are kept in the company database between
 * exports.
 */
#include "exchange/EsportazioneEuritmo.h"

#include "core/Avvisi.h"
#include "core/FileInUscita.h"
#include "core/Impostazioni.h"
#include "core/Percorsi.h"
#include "core/RecordFisso.h"
#include "core/TestoAnsi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "core/ricerche/LettoriCliFor.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheAzienda.h"
#include "core/ricerche/RicercheBanche.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"
#include "core/ricerche/RicercheContabili.h"
#include "core/ricerche/RicercheTabelle.h"
#include "documents/DocumentoVendita.h"
#include "documents/ScadenzeDocumento.h"
#include "documents/TotaliDocumento.h"

#include <array>
#include <cmath>

namespace EsportazioneEuritmo {

namespace {

// The stored name of each setting is this prefix followed by one of the keys below. Changing any
// of these texts makes values already saved unreachable, and LeggiImpostazioni then falls back to
// its defaults.
const QString Prefisso = QStringLiteral("Export documento vendita EDI - ");
const QString ChiaveMitt1 = QStringLiteral("ID Edi Mittente 1");
const QString ChiaveMitt2 = QStringLiteral("ID Edi Mittente 2");
const QString ChiaveMitt3 = QStringLiteral("ID Edi Mittente 3");
const QString ChiaveCodArt = QStringLiteral("Cod Art Uguali");
const QString ChiaveDestMitt = QStringLiteral("Dest=Mitt");

constexpr int MassimoRate = 10;
constexpr int MassimoFtl = 5;

// One sign, 12 whole digits and 3 decimals fill the 16 characters that the records reserve for an
// amount; 5 becomes "+000000000005000". Zero comes out blank.
QString importo(double v)
{
    return NumeroEdi(v, 12, 3, true);
}

// 3 whole digits and 4 decimals fill a 7 character field, so 22 becomes "0220000". No sign is
// written, so a caller for whom the sign matters must express it elsewhere, as sconto does.
QString percento(double v)
{
    return NumeroEdi(v, 3, 4, false);
}

// An invalid date gives an empty string, which leaves the date field blank instead of stopping the
// export.
QString dataEdi(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// Accepts a comma or a point as decimal separator, "22,5" giving 22.5. Text that is not a number
// gives 0, so a caller cannot tell it from a real zero.
double numeroDaTesto(QString t)
{
    t = t.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

// Name, address, town, province, post code and nation of a party record.
struct Parte
{
    QString codice, qualificatore, nome, indirizzo, citta, provincia, cap, nazione;
};

// Appends the tag and the 216 characters that the NAS, NAI, NAT and NAD records have in common. It
// returns the same record so that the caller can chain its own fields; the order and widths here
// therefore fix where those fields begin in all four.
RecordFisso &parte(RecordFisso &r, const char *tag, const Parte &p)
{
    return r.letterale(QString::fromLatin1(tag))
        .testo(p.codice, 17)
        .testo(p.qualificatore, 3)
        .testo(p.nome, 70)
        .testo(p.indirizzo, 70)
        .testo(p.citta, 35)
        .testo(p.provincia, 9)
        .testo(p.cap, 9)
        .testo(p.nazione, 3);
}

// Maps the unit of a row to the code written in DET, ignoring case and outer blanks. A unit not
// listed gives an empty string and so blank unit fields. The result "CT" also makes det look up
// the pieces per pack.
QString unitaEdi(const QString &unita)
{
    const QString u = unita.trimmed().toUpper();
    if (u == QLatin1String("NR") || u == QLatin1String("PZ"))
        return QStringLiteral("PCE");
    if (u == QLatin1String("KG"))
        return QStringLiteral("KGM");
    if (u == QLatin1String("MT") || u == QLatin1String("ML"))
        return QStringLiteral("MTR");
    if (u == QLatin1String("L") || u == QLatin1String("LT"))
        return QStringLiteral("LTR");
    if (u == QLatin1String("CM"))
        return QStringLiteral("CMT");
    if (u == QLatin1String("GR") || u == QLatin1String("G"))
        return QStringLiteral("GRM");
    if (u == QLatin1String("MM"))
        return QStringLiteral("MTL");
    if (u == QLatin1String("CT"))
        return QStringLiteral("CT");
    return {};
}

// Most types map through the table, and an unknown type gives blank. "BO" depends on the direction
// of the money: 31 for a positive instalment on an invoice or a non-positive one on a credit note,
// 30 in the two opposite cases. An amount of 0 counts as non-positive.
QString mezzoPagamento(const QString &tipo, bool notaCredito, double importoRata)
{
    static const std::pair<const char *, const char *> Codici[] = {{"TR", "70"},
                                                                   {"CO", "10"},
                                                                   {"AB", "42"},
                                                                   {"RD", "20"},
                                                                   {"AC", "23"},
                                                                   {"RI", "15E"},
                                                                   {"RB", "74"},
                                                                   {"AS", "20"},
                                                                   {"CP", "20"},
                                                                   {"GR", "20"},
                                                                   {"TT", "20"},
                                                                   {"PA", "20"}};
    const QString t = tipo.trimmed().toUpper();
    if (t == QLatin1String("BO"))
        return (importoRata > 0) != notaCredito ? QStringLiteral("31") : QStringLiteral("30");
    for (const auto &[k, v] : Codici)
        if (t == QLatin1String(k))
            return QString::fromLatin1(v);
    return {};
}

QString tipoCondizione(const QString &tipo)
{
    const QString t = tipo.trimmed().toUpper();
    for (const char *k : {"TR", "RB", "AB", "BO", "RI"})
        if (t == QLatin1String(k))
            return QStringLiteral("35");
    return QStringLiteral("1");
}

// The VAT code's values by the lookup rule (922 and 822 read 022).
struct Iva
{
    QString descrizione, codiceEdi, codice;
    double aliquota = 0;
};

// The code is copied again before each lookup, so that a lookup which rewrites its argument cannot
// influence the next one. The field codice is formatted from the code as given, because tipoRiga
// decides on its first character.
Iva leggiIva(DatabaseAzienda &db, const QString &codice)
{
    Iva v;
    QString c = codice;
    v.descrizione = GetDescrizioneIva(db, c);
    c = codice;
    v.codiceEdi = GetCodiceEDIIva(db, c);
    c = codice;
    v.aliquota = numeroDaTesto(GetAliquotaIva(db, c));
    v.codice = FormattaCodiceIva(codice);
    return v;
}

// On a credit note the markers in the row's text decide, "(DQ)" before "(DP)", and everything else
// is L02. On other documents the VAT code decides: a leading 9 with rate 0 gives L09, a leading 8
// or 9 with another rate gives L03, and the rest, including a leading 8 with rate 0, gives L01.
QString tipoRiga(const RigaDocumento &r, bool notaCredito, const Iva &iva)
{
    if (notaCredito) {
        const QString testo = r.descrizione + r.descrizione2;
        if (testo.contains(QLatin1String("(DQ)")))
            return QStringLiteral("L07");
        if (testo.contains(QLatin1String("(DP)")))
            return QStringLiteral("L08");
        return QStringLiteral("L02");
    }
    if (iva.codice.startsWith(u'9') && iva.aliquota == 0)
        return QStringLiteral("L09");
    if ((iva.codice.startsWith(u'8') || iva.codice.startsWith(u'9')) && iva.aliquota != 0)
        return QStringLiteral("L03");
    return QStringLiteral("L01");
}

// The sign moves into the letter, because percento drops it: -5 is written as "C" with "0050000",
// and 5 as "A" with the same digits. The record is returned so that a row discount can append its
// extra blanks.
RecordFisso &sconto(RecordFisso &r, const char *tag, double valore)
{
    return r.letterale(QString::fromLatin1(tag))
        .testo(valore < 0 ? QStringLiteral("C") : QStringLiteral("A"), 3)
        .spazi(35 + 3)
        .testo(QStringLiteral("TD"), 6)
        .spazi(16)
        .testo(percento(std::fabs(valore)), 7);
}

// Reads day/month/year and gives an invalid date unless there are exactly three numeric parts. An
// impossible day such as 31/02 is also invalid, as QDate rejects it.
QDate dataRiferimento(const QString &testo, const QDate &dataDocumento)
{
    const QStringList p = testo.split(QLatin1Char('/'));
    if (p.size() != 3)
        return {};
    bool okG = false, okM = false, okA = false;
    const int g = p[0].toInt(&okG), m = p[1].toInt(&okM);
    int a = p[2].toInt(&okA);
    if (!okG || !okM || !okA || p[2].isEmpty())
        return {};
    // A year of one or two digits takes the century of the document, or of today if the document
    // has no valid date: "24" in a document of 2025 is 24 + 2000 = 2024. Longer years are used as
    // written.
    if (p[2].size() <= 2) {
        const QDate riferimento = dataDocumento.isValid() ? dataDocumento : QDate::currentDate();
        a += riferimento.year() / 100 * 100;
    }
    return QDate(a, m, g);
}

// The references the descriptive rows leave pending for the product rows after them.
struct Pendenti
{
    struct Rfn
    {
        QString qualificatore, numero;
        QDate data;
    };
    // Each kind of reference has its own slot, so a later reference replaces an earlier one of the
    // same kind only, and the slot order is the order of the RFN records. Nothing is cleared after
    // a product row: a reference holds for all following products until it is replaced.
    std::array<Rfn, 5> rfn;
    QString numeroDdt, numeroVsRif;
    QDate dataDdt, dataVsRif;

    // One row may fill several slots, and a row without a known prefix leaves everything as it
    // was. The prefixes must be in capitals, because EstraiRiferimento converts only the searched
    // text.
    void leggi(const RigaDocumento &r, const QDate &dataDocumento)
    {
        const QString d1 = r.descrizione;
        const QString d12 = r.descrizione + r.descrizione2;
        // A prefix with no number after it counts as not found, so it cannot wipe a reference that
        // is already pending.
        const auto prendi = [&](const QString &testo, const char *prefisso) {
            auto rif = EstraiRiferimento(testo, QString::fromLatin1(prefisso), dataDocumento);
            return rif.first.trimmed().isEmpty() ? std::optional<std::pair<QString, QDate>>() : std::optional(rif);
        };
        if (const auto f = prendi(d1, "RIF.NS.FT. "))
            rfn[0] = {QStringLiteral("IV"), f->first, f->second};
        // This reference is kept twice: in a slot for the RFN records of credit notes, and on its
        // own for the NAD record, which needs the bare number to look up the delivery address.
        if (const auto f = prendi(d12, "DA D.D.T. N.")) {
            numeroDdt = f->first;
            dataDdt = f->second;
            rfn[1] = {QStringLiteral("ZZ"), QStringLiteral("AAM") + f->first, f->second};
        }
        // Used only by the NAD record; without a transport document number it is not written at
        // all.
        if (const auto f = prendi(d12, "V.RIF.")) {
            numeroVsRif = f->first;
            dataVsRif = f->second;
        }
        if (const auto f = prendi(d1, "RIF.VS.DDT "))
            rfn[2] = {QStringLiteral("ZZ"), QStringLiteral("TF ") + f->first, f->second};
        if (const auto f = prendi(d1, "RIF.VS.SOL "))
            rfn[3] = {QStringLiteral("ZZ"), QStringLiteral("CR ") + f->first, f->second};
        if (const auto f = prendi(d1, "RIF.VS.PAR "))
            rfn[4] = {QStringLiteral("ZZ"), QStringLiteral("SZ ") + f->first, f->second};
    }
};

// Keeps references to the document, the totals and the options, so these must outlive it. Records
// accumulate in m_r and are never reset, so componi is meant to run once per object.
class Compositore
{
public:
    Compositore(DatabaseAzienda &db, const QString &docVe, const Documento &d, const TotaliDocumento &t, const Opzioni &o)
        : m_db(db)
        , m_docVe(docVe.trimmed().toUpper())
        , m_d(d)
        , m_t(d.testata)
        , m_tot(t)
        , m_o(o)
        , m_notaCredito(m_docVe == QLatin1String("NOTA CREDITO"))
    {}

    Records componi()
    {
        bgm();
        nas();
        nai();
        // The delivery address record exists only if the document names a recipient code;
        // otherwise the file goes straight from NAI to PAT.
        if (!m_t.codiceRecapito.trimmed().isEmpty())
            nat();
        pat();
        righe();
        for (const QString &testo : {m_t.annotazioni, m_t.riferimenti})
            if (!testo.trimmed().isEmpty())
                aggiungi(RecordFisso().letterale(QStringLiteral("FTTZZZ")).testo(testo, 350));
        for (const double s : {m_t.scontoCliente, m_t.scontoCliente2, m_t.scontoPagamento})
            if (s != 0) {
                // sconto takes the record by non-const reference, so it needs a named object; a
                // temporary would not compile here.
                RecordFisso r;
                aggiungi(sconto(r, "ALT", s));
            }
        iva();
        return m_r;
    }

private:
    void aggiungi(const RecordFisso &r) { m_r.righe << r.valore(); }

    void bgm()
    {
        // The series follows the number after a slash: number 12 of series A is written "12/A",
        // and without a series just "12".
        QString numero = QString::number(m_t.numero);
        if (!m_t.serie.trimmed().isEmpty())
            numero += u'/' + m_t.serie.trimmed();
        aggiungi(RecordFisso()
                     .letterale(QStringLiteral("BGM"))
                     .testo(m_o.idMittente1, 35)
                     .testo(m_o.idMittente2, 4)
                     .testo(m_o.idMittente3, 14)
                     .testo(m_o.destinatarioUgualeMittente ? m_o.idMittente1 : m_t.partitaIva, 35)
                     .testo(QStringLiteral("ZZ"), 4)
                     .spazi(14)
                     .testo(m_notaCredito ? QStringLiteral("NOTACC") : QStringLiteral("INVOIC"), 6)
                     .testo(numero, 35)
                     .testo(dataEdi(m_t.data), 8)
                     .spazi(4 + 6));
    }

    void nas()
    {
        // The result of the lookup is ignored, so the record is written in any case, with whatever
        // the structure then holds.
        DatiAzienda a;
        (void) GetDatiAzienda(m_db, a);
        const auto t = [](const QString &s) { return s.trimmed(); };
        const QString pi = t(a.partitaIva), nazione = t(a.codiceNazione);
        // The share capital is formatted with 15 significant digits because the default of six
        // would turn 1000000 into "1e+06"; zero leaves it blank. The VAT number with the nation in
        // front is written only if the nation is known, so it never appears there without its
        // country.
        RecordFisso r;
        parte(r,
              "NAS",
              {pi,
               QStringLiteral("VA"),
               t(a.ragioneSociale),
               t(a.indirizzo),
               t(a.citta),
               t(a.provincia),
               t(a.cap),
               nazione})
            .testo(pi, 35)
            .testo(t(a.iscrizioneTribunale), 35)
            .spazi(35)
            .testo(t(a.iscrizioneCCIAA), 35)
            .testo(a.capitaleSociale != 0 ? QString::number(a.capitaleSociale, 'g', 15) : QString(), 35)
            .testo(t(a.codiceFiscale), 35)
            .testo(nazione.isEmpty() ? QString() : nazione + pi, 35)
            .testo(t(a.telefono), 25)
            .testo(t(a.fax), 25)
            .spazi(25 + 70 + 35 + 16 + 16);
        aggiungi(r);
    }

    void nai()
    {
        // Only nazione goes into the record; the other two variables are there because the lookup
        // requires them. Name and address come from the document's header, not from the customer's
        // master data.
        QString nazione, descrizione, iso;
        (void) GetNazioneCliFor(m_db, m_t.tipoCliFor, m_t.controparte, nazione, descrizione, iso);
        RecordFisso r;
        parte(r,
              "NAI",
              {m_t.partitaIva,
               QStringLiteral("VA"),
               m_t.ragioneSociale,
               m_t.indirizzo,
               m_t.localita,
               m_t.provincia,
               m_t.cap,
               nazione.trimmed()})
            .testo(m_t.partitaIva, 35)
            .spazi(35)
            .testo(m_t.codiceFiscale, 35);
        aggiungi(r);
    }

    void nat()
    {
        DatiDestinazione d;
        GetDatiDestinazione(m_db, m_t.tipoCliFor, m_t.controparte, m_t.codiceRecapito, d);
        RecordFisso r;
        parte(r,
              "NAT",
              {d.partitaIva,
               QStringLiteral("VA"),
               d.descrizione,
               d.indirizzo,
               d.localita,
               d.provincia,
               d.cap,
               d.codiceNazione})
            .testo(d.partitaIva, 35)
            .spazi(51);
        aggiungi(r);
    }

    // Writes one record per instalment found in the header's due date text, so a document without
    // due dates gets none. Terms and bank details are the same for all records; date, amount and
    // days change.
    void pat()
    {
        DatiPagamento p;
        // A failed lookup starts again from default terms, so that partly filled values cannot
        // reach the records.
        if (!GetDatiPagamento(m_db, m_t.codicePagamento, p))
            p = DatiPagamento();
        QString banca, bancaDescrizione;
        // Bank details need both the bank and the agency code, and an account found for the
        // customer. The second lookup receives the same abi and cab variables, so what it stores
        // there replaces the customer's values, while the account number stays that of the first
        // lookup.
        if (!m_t.codiceBanca.trimmed().isEmpty() && !m_t.codiceAgenzia.trimmed().isEmpty()) {
            QString abi, cab, conto;
            if (GetABICABContoCliFor(m_db, m_t.tipoCliFor, m_t.controparte, abi, cab, conto)) {
                (void) GetABICABBancaCliente(m_db, m_t.codiceBanca, m_t.codiceAgenzia, abi, cab);
                banca = abi + u'-' + cab + u'-' + conto;
                bancaDescrizione = m_t.descrizioneBanca + u' ' + m_t.descrizioneAgenzia;
            }
        }
        // A start of terms other than these four leaves both codes blank.
        const QString inizio = p.inizioScadenza.trimmed().toUpper();
        QString riferimento, relazione;
        if (inizio == QLatin1String("DF")) {
            riferimento = QStringLiteral("5");
            relazione = QStringLiteral("1");
        } else if (inizio == QLatin1String("FM")) {
            riferimento = QStringLiteral("5");
            relazione = QStringLiteral("6");
        } else if (inizio == QLatin1String("DD") || inizio == QLatin1String("GF")) {
            riferimento = QStringLiteral("66");
            relazione = QStringLiteral("6");
        }
        // The relative terms (reference, relation, days and percentage) are written only if
        // primaRata is "NO". Otherwise those fields stay blank and the instalment is described by
        // its date and amount alone.
        const bool termini = p.primaRata.trimmed().toUpper() == QLatin1String("NO");
        const QString testo = m_t.scadenze;
        // Only trailing blanks are dropped. The text consists of blocks of fixed width, so
        // trimming the front would shift every block.
        const qsizetype lunghezza = trimmedLength(testo);
        int k = 0;
        for (qsizetype i = 0; i < lunghezza; i += LunghezzaBloccoScadenza) {
            const QString voce = testo.mid(i, LunghezzaBloccoScadenza);
            // A blank block is skipped before counting, so it neither uses up one of the ten
            // places nor advances the days of the next instalment.
            if (voce.trimmed().isEmpty())
                continue;
            // Reached only by an eleventh filled block: exactly ten instalments do not raise the
            // flag.
            if (k == MassimoRate) {
                m_r.troppeRate = true;
                break;
            }
            ++k;
            // The block is parsed on its own, so one that cannot be read yields a record with
            // blank date and amount and does not disturb the others.
            const QList<BloccoScadenza> b = LeggiTestoScadenze(voce, m_t.data);
            const QDate data = b.isEmpty() ? QDate() : b.first().data;
            const double valore = b.isEmpty() ? 0 : b.first().importo.toDouble();
            // With 30 initial days and a period of 30, the instalments get 30, 60 and 90 days. The
            // percentage written below is an equal share, 100 / 3 giving "0333333"; zero
            // instalments counts as 100 percent, which avoids dividing by zero.
            const int giorni = k == 1 ? p.giorniInizioScadenza : (k - 1) * p.periodicita + p.giorniInizioScadenza;
            RecordFisso r;
            r.letterale(QStringLiteral("PAT"))
                .testo(p.numeroRate == 1 ? QStringLiteral("10E") : QStringLiteral("21"), 3)
                .testo(dataEdi(data), 8)
                .testo(termini ? riferimento : QString(), 3)
                .testo(termini ? relazione : QString(), 3)
                .testo(termini ? QStringLiteral("D") : QString(), 3)
                .testo(termini ? QString::number(giorni) : QString(), 3)
                .testo(importo(valore), 16)
                .spazi(3)
                .testo(termini ? percento(p.numeroRate == 0 ? 100.0 : 100.0 / p.numeroRate) : QString(), 7)
                .testo(p.descrizione, 35)
                .testo(banca, 35)
                .testo(bancaDescrizione, 35)
                .spazi(35)
                .testo(tipoCondizione(p.tipo), 3)
                .testo(mezzoPagamento(p.tipo, m_notaCredito, valore), 3);
            aggiungi(r);
        }
    }

    static qsizetype trimmedLength(const QString &s)
    {
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1).isSpace())
            --n;
        return n;
    }

    // Goes through the rows twice. The first pass writes the product rows and collects references
    // from the descriptive ones between them; the second writes the text of the descriptive rows
    // after all products.
    void righe()
    {
        Pendenti pendenti;
        int n = 0;
        for (const RigaDocumento &riga : m_d.righe) {
            if (riga.descrittiva()) {
                pendenti.leggi(riga, m_t.data);
                continue;
            }
            // Only product rows are numbered, so the numbers in DET run from 1 without gaps even
            // if descriptive rows lie between them.
            ++n;
            det(riga, n);
            aggiungi(
                RecordFisso().letterale(QStringLiteral("DES")).testo(riga.descrizione + u' ' + riga.descrizione2, 175));
            if (m_notaCredito)
                for (const auto &rfn : pendenti.rfn)
                    if (!rfn.numero.isEmpty())
                        aggiungi(RecordFisso()
                                     .letterale(QStringLiteral("RFN"))
                                     .testo(rfn.qualificatore, 3)
                                     .testo(rfn.numero, 35)
                                     .testo(dataEdi(rfn.data), 8));
            const Iva iva = leggiIva(m_db, riga.codiceIva);
            aggiungi(RecordFisso()
                         .letterale(QStringLiteral("TAXVAT"))
                         .testo(iva.descrizione, 35)
                         .testo(iva.codiceEdi, 3)
                         .testo(percento(iva.aliquota), 7)
                         .spazi(16));
            for (const double s : {riga.sconto1, riga.sconto2})
                if (s != 0) {
                    RecordFisso r;
                    aggiungi(sconto(r, "ALD", s).spazi(3));
                }
            // Not limited to credit notes. Since the pending number persists, each product row
            // below a transport document reference gets its own NAD record.
            if (!pendenti.numeroDdt.isEmpty())
                nad(pendenti);
        }
        // Without any product row the descriptive texts are left out too.
        if (n == 0)
            return;
        int descrittive = 0;
        for (const RigaDocumento &riga : m_d.righe) {
            if (!riga.descrittiva())
                continue;
            // The count rises before the text is checked, so a blank descriptive row still uses
            // one of the five places.
            if (++descrittive > MassimoFtl)
                break;
            const QString testo = riga.descrizione + u' ' + riga.descrizione2;
            if (!testo.trimmed().isEmpty())
                aggiungi(RecordFisso().letterale(QStringLiteral("FTLZZZ")).testo(testo, 350));
        }
    }

    void det(const RigaDocumento &riga, int n)
    {
        const QString articolo = riga.articolo.trimmed();
        // If no code is found the field stays blank, and its "EN" qualifier is then left out as
        // well.
        const QString ean = GetPrimoCodiceAggiuntivo(m_db, articolo, 5);
        // With codArtUguali set, the customer's article code is taken to be our own and the lookup
        // is skipped.
        const QString codiceCliente = m_o.codArtUguali
                                          ? riga.articolo
                                          : GetPrimoCodiceAggiuntivoCliFor(m_db, articolo, 3, m_t.controparte);
        const QString unita = unitaEdi(riga.unitaMisura);
        QString pezzi;
        // Pieces per pack are looked up only for the unit "CT". If the article has none, both the
        // number and its "PCE" unit stay blank.
        if (unita == QLatin1String("CT")) {
            const double p = GetPezziConfezioneArticolo(m_db, articolo);
            if (p != 0)
                pezzi = importo(p);
        }
        const Iva iva = leggiIva(m_db, riga.codiceIva);
        // The price is written without its sign, so -5 and 5 give the same digits after a plus,
        // while quantity and row amount keep theirs. The quantity and its unit are deliberately
        // put in two places.
        aggiungi(RecordFisso()
                     .letterale(QStringLiteral("DET"))
                     .testo(NumeroEdi(n, 6, 0, false), 6)
                     .spazi(3 + 6)
                     .testo(ean, 35)
                     .testo(ean.isEmpty() ? QString() : QStringLiteral("EN"), 3)
                     .spazi(35)
                     .testo(riga.articolo, 35)
                     .testo(codiceCliente, 35)
                     .testo(tipoRiga(riga, m_notaCredito, iva), 3)
                     .testo(importo(riga.quantita), 16)
                     .testo(unita, 3)
                     .testo(importo(riga.quantita), 16)
                     .testo(unita, 3)
                     .testo(pezzi, 16)
                     .testo(pezzi.isEmpty() ? QString() : QStringLiteral("PCE"), 3)
                     .testo(importo(std::fabs(riga.prezzo.toDouble())), 16)
                     .testo(QStringLiteral("AAB"), 3)
                     .testo(unita, 3)
                     .spazi(16 + 3 + 3)
                     .testo(importo(riga.importo.toDouble()), 16)
                     .spazi(3 + 16 + 3 + 9));
    }

    void nad(const Pendenti &p)
    {
        // The lookup needs number and series apart: " 123/A" becomes "123" and "A". Passing
        // through a number removes blanks and leading zeros, while the record itself keeps the
        // text as it was extracted.
        const qsizetype barra = p.numeroDdt.indexOf(u'/');
        const QString numero = QString::number(
            std::llround(numeroDaTesto(barra < 0 ? p.numeroDdt : p.numeroDdt.left(barra))));
        const QString serie = barra < 0 ? QString() : p.numeroDdt.mid(barra + 1).trimmed();
        DatiDestinazione d;
        const QString destinazione = GetDestinazioneDocumento(m_db,
                                                              QStringLiteral("Documenti di trasporto"),
                                                              numero,
                                                              serie);
        // If no destination is found, d keeps its defaults; the record is still written, as it
        // also carries the document number and dates.
        if (!destinazione.trimmed().isEmpty())
            GetDatiDestinazione(m_db, m_t.tipoCliFor, m_t.controparte, destinazione, d);
        RecordFisso r;
        parte(r,
              "NAD",
              {d.codiceEDI, QStringLiteral("92"), d.descrizione, d.indirizzo, d.localita, d.provincia, d.cap, QString()})
            .testo(p.numeroDdt, 35)
            .testo(dataEdi(p.dataDdt), 8)
            .testo(p.numeroVsRif, 35)
            .testo(dataEdi(p.dataVsRif), 8);
        aggiungi(r);
    }

    // Merges the VAT slots that share a reduced code, writes one IVAVAT record for each, and
    // closes the file with the TMA totals.
    void iva()
    {
        TabellaIva unite{};
        for (const SlotIvaDocumento &s : m_tot.tabella) {
            if (s.codice == 0)
                continue;
            // Keeps the last two digits of the code, so 22, 822 and 922 all add up under 22.
            const double ridotto = std::fmod(std::fabs(std::round(s.codice)), 100.0);
            SlotIvaDocumento *dove = nullptr;
            // Slots are filled from the front and code 0 marks a free one, so the first match is
            // either the slot already opened for this code or the next free one.
            for (SlotIvaDocumento &u : unite)
                if (u.codice == ridotto || u.codice == 0) {
                    dove = &u;
                    break;
                }
            if (!dove)
                continue;
            // The first slot met for a code sets the rate; later ones add only their amounts.
            if (dove->codice == 0) {
                *dove = SlotIvaDocumento{};
                dove->codice = ridotto;
                dove->aliquota = s.aliquota;
            }
            dove->spese += s.spese;
            dove->iva += s.iva;
            dove->imponibile3 += s.imponibile3;
        }
        double totaleIva = 0, totaleImponibile = 0;
        for (const SlotIvaDocumento &u : unite) {
            if (u.codice == 0)
                continue;
            // Expenses are part of the taxable amount. The two sums grow from the same figures
            // that go into the records, so the VAT and taxable totals in TMA agree with the lines
            // above it before rounding.
            const double imponibile = u.imponibile3 + u.spese;
            totaleImponibile += imponibile;
            totaleIva += u.iva;
            // The lookup gets a three digit code, so 4 becomes "004" and 22 becomes "022".
            const Iva v = leggiIva(m_db, QString::number(qint64(u.codice)).rightJustified(3, u'0'));
            aggiungi(RecordFisso()
                         .letterale(QStringLiteral("IVAVAT"))
                         .testo(v.descrizione, 35)
                         .testo(v.codiceEdi, 3)
                         .testo(percento(u.aliquota), 7)
                         .testo(importo(imponibile), 16)
                         .testo(importo(u.iva), 16));
        }
        aggiungi(RecordFisso()
                     .letterale(QStringLiteral("TMA"))
                     .testo(importo(m_tot.totaleDocumento.toDouble()), 16)
                     .testo(importo(totaleIva), 16)
                     .testo(importo(totaleImponibile), 16)
                     .testo(importo(m_tot.nettoMerce.toDouble()), 16)
                     .testo(importo(m_t.acconto.toDouble()), 16)
                     .testo(importo(m_tot.totaleDaPagare.toDouble()), 16)
                     .spazi(3 + 6 * 16 + 3 + 16 + 16));
    }

    DatabaseAzienda &m_db;
    // Must stay declared before m_notaCredito, whose initializer reads it: members are initialized
    // in the order of their declaration.
    QString m_docVe;
    const Documento &m_d;
    const TestataDocumento &m_t;
    const TotaliDocumento &m_tot;
    const Opzioni &m_o;
    bool m_notaCredito;
    Records m_r;
};

// The four character texts that AggiungiRiferimenti appends to product rows. tipoRiga searches for
// "(DQ)" and "(DP)"; "(RE)" has no branch of its own there and ends in L02.
QString marcatore(CausaleReso c)
{
    switch (c) {
    case CausaleReso::Reso:
        return QStringLiteral("(RE)");
    case CausaleReso::DifferenzaQuantita:
        return QStringLiteral("(DQ)");
    case CausaleReso::DifferenzaPrezzo:
        return QStringLiteral("(DP)");
    case CausaleReso::Nessuna:
        break;
    }
    return {};
}

// The prefixes for invoices, returns, reminders and open items are spelled exactly as
// Pendenti::leggi searches for them, including the final blank, so change both places together.
QString prefissoRiferimento(TipoDocumentoRiferito t)
{
    switch (t) {
    case TipoDocumentoRiferito::FatturaFornitore:
        return QStringLiteral("RIF.NS.FT. ");
    case TipoDocumentoRiferito::BollaFornitore:
        return QStringLiteral("RIF.NS.DDT ");
    case TipoDocumentoRiferito::BollaReso:
        return QStringLiteral("RIF.VS.DDT ");
    case TipoDocumentoRiferito::Sollecito:
        return QStringLiteral("RIF.VS.SOL ");
    case TipoDocumentoRiferito::Partita:
        return QStringLiteral("RIF.VS.PAR ");
    case TipoDocumentoRiferito::Nessuno:
        break;
    }
    return {};
}

} // namespace

// The value is scaled to a whole number, then split and padded with zeros. interi is a minimum
// width: a larger number is not cut and comes out longer than its field. Infinite and NaN values
// give blank like zero, but a tiny value that rounds to 0 gives zeros with its sign.
QString NumeroEdi(double v, int interi, int decimali, bool segno)
{
    if (v == 0 || !std::isfinite(v))
        return {};
    const double scala = std::pow(10.0, decimali);
    // Through six decimals first, so that 1.0005 is 1000.5 thousandths and rounds up as written.
    const long long scalato = std::llround(std::round(std::fabs(v) * scala * 1e6) / 1e6);
    // Both parts come from the same rounded integer, so a carry reaches the whole digits: 1.9996
    // with 3 decimals is 2000 thousandths, hence 2 and 000.
    const long long parteIntera = scalato / static_cast<long long>(scala);
    const long long parteDecimale = scalato % static_cast<long long>(scala);
    QString t = QString::number(parteIntera).rightJustified(interi, u'0');
    if (decimali > 0)
        t += QString::number(parteDecimale).rightJustified(decimali, u'0');
    if (segno)
        t.prepend(v < 0 ? u'-' : u'+');
    return t;
}

std::pair<QString, QDate> EstraiRiferimento(const QString &testo, const QString &prefisso, const QDate &dataDocumento)
{
    // Only the text is converted to capitals; a prefix containing small letters would never match.
    const QString t = testo.toUpper();
    const qsizetype p = t.indexOf(prefisso);
    if (p < 0)
        return {};
    const qsizetype inizio = p + prefisso.size();
    // Starts one character late to pass over a blank directly after the prefix. In "DA D.D.T. N.
    // 123 DEL 05/03/24" the number therefore runs up to the blank before "DEL" and keeps its
    // leading blank.
    const qsizetype fine = t.indexOf(u' ', inizio + 1);
    // No blank after the number means that it ends the text, so there is no date.
    if (fine < 0)
        return {t.mid(inizio).trimmed(), QDate()};
    const QString numero = t.mid(inizio, fine - inizio);
    QString data;
    const qsizetype del = t.indexOf(QLatin1String("DEL"), fine);
    if (del >= 0) {
        // Skips "DEL" and the blank after it; the date then ends at the next blank or at the end
        // of the text.
        const qsizetype da = del + 4;
        const qsizetype a = t.indexOf(u' ', da);
        data = (a < 0 ? t.mid(da) : t.mid(da, a - da)).trimmed();
    } else {
        // Without "DEL" all the remaining text must be the date, otherwise the date is invalid and
        // only the number is returned.
        data = t.mid(fine).trimmed();
    }
    return {numero, dataRiferimento(data, dataDocumento)};
}

bool TipoSupportato(const QString &docVe)
{
    // The whole name must match after trimming and capitals; a longer name that merely begins with
    // a supported one is refused.
    const QString t = docVe.trimmed().toUpper();
    for (const char *k : {"FATTURA", "FATTURA DIFFERITA", "FATTURA ACCOMPAGNATORIA", "NOTA CREDITO"})
        if (t == QLatin1String(k))
            return true;
    return false;
}

Records Componi(
    DatabaseAzienda &db, const QString &docVe, const Documento &d, const TotaliDocumento &totali, const Opzioni &o)
{
    return Compositore(db, docVe, d, totali, o).componi();
}

bool Scrivi(DatabaseAzienda &db,
            const QString &docVe,
            const Documento &d,
            const TotaliDocumento &totali,
            const Opzioni &o,
            const QString &percorso,
            const QString &titolo)
{
    // The records are complete before the file is touched. Too many instalments only cause a
    // warning: the file is still written, and the result tells only whether the writing succeeded.
    const Records r = Componi(db, docVe, d, totali, o);
    if (r.troppeRate) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Superato il numero di rate ammesse per un pagamento."),
                           titolo,
                           Avvisi::Icona::Avviso);
    }
    // The partner's file holds the customer's bank and tax data: readable by its owner only.
    return FileInUscita::scriviSubito(percorso, TestoAnsi::unisciRighe(r.righe));
}

bool AggiungiRiferimenti(DocumentoVendita &doc, const Riferimenti &r)
{
    const QString marca = marcatore(r.causale);
    if (!marca.isEmpty()) {
        // Works on a copy of the rows and collects the changed ones with their positions, which
        // stay correct because the reference row is inserted at the top only after the
        // replacement.
        const QList<RigaDocumento> righe = doc.righe();
        QList<std::pair<int, RigaDocumento>> cambiate;
        for (int i = 0; i < righe.size(); ++i) {
            RigaDocumento riga = righe.at(i);
            // Old markers are removed from both descriptions first, on descriptive rows too, so
            // running this again with another reason replaces the marker instead of adding a
            // second.
            for (QString *testo : {&riga.descrizione, &riga.descrizione2})
                for (const char *m : {"(RE)", "(DQ)", "(DP)"})
                    testo->remove(QLatin1String(m));
            if (!riga.descrittiva()) {
                // The marker goes on the last description that has text. Cutting to 26 characters
                // leaves room for its four within 30.
                QString &testo = riga.descrizione2.trimmed().isEmpty() ? riga.descrizione : riga.descrizione2;
                testo = testo.left(26).trimmed() + marca;
            }
            if (riga.descrizione != righe.at(i).descrizione || riga.descrizione2 != righe.at(i).descrizione2)
                cambiate.append({i, riga});
        }
        // The totals once for the run, not once per row marked.
        if (!doc.sostituisciRighe(cambiate))
            return false;
    }
    // No document type or no number means that there is no reference to add, which counts as
    // success; the markers set above remain.
    const QString prefisso = prefissoRiferimento(r.tipo);
    if (prefisso.isEmpty() || r.numero.trimmed().isEmpty())
        return true;
    // The layout, with " DEL " and a two digit year, is the one EstraiRiferimento and
    // dataRiferimento read back. Prefix, " DEL " and date take 24 of the 30 characters, leaving
    // six for a number that keeps its date whole.
    QString testo = prefisso + r.numero;
    if (r.data.isValid())
        testo += QStringLiteral(" DEL ") + r.data.toString(QStringLiteral("dd/MM/yy"));
    RigaDocumento riga;
    riga.articolo = QStringLiteral("-D");
    riga.descrizione = testo.left(30);
    // Inserted at position 0 so that Pendenti meets the reference before the first product row and
    // applies it to all of them.
    return doc.inserisciRiga(riga, 0);
}

// A setting that was never stored takes the default given here: empty identifiers, "ZZ" for the
// second, and both switches off.
Opzioni LeggiImpostazioni(DatabaseAzienda &db)
{
    Opzioni o;
    o.idMittente1 = LeggiRiferimento(db, Prefisso + ChiaveMitt1, QString());
    o.idMittente2 = LeggiRiferimento(db, Prefisso + ChiaveMitt2, QStringLiteral("ZZ"));
    o.idMittente3 = LeggiRiferimento(db, Prefisso + ChiaveMitt3, QString());
    // A stored box value other than 0 or 1 leaves the box as designed (unchecked).
    o.codArtUguali = LeggiRiferimento(db, Prefisso + ChiaveCodArt, QStringLiteral("0")).trimmed() == QLatin1String("1");
    o.destinatarioUgualeMittente = LeggiRiferimento(db, Prefisso + ChiaveDestMitt, QStringLiteral("0")).trimmed()
                                   == QLatin1String("1");
    return o;
}

bool ScriviImpostazioni(DatabaseAzienda &db, const Opzioni &o)
{
    // All five values are saved together: a failed write returns before the commit, so no partial
    // set is committed.
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;
    const std::pair<QString, QString> voci[] = {
        {ChiaveMitt1, o.idMittente1},
        {ChiaveMitt2, o.idMittente2},
        {ChiaveMitt3, o.idMittente3},
        {ChiaveCodArt, o.codArtUguali ? QStringLiteral("1") : QStringLiteral("0")},
        {ChiaveDestMitt, o.destinatarioUgualeMittente ? QStringLiteral("1") : QStringLiteral("0")},
    };
    for (const auto &[nome, valore] : voci)
        if (!ScriviRiferimento(db, Prefisso + nome, valore))
            return false;
    return tr.commit();
}

} // namespace EsportazioneEuritmo
