#include "exchange/ImportCatalogo.h"

#include "core/Ambiente.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/db/TransazioneAzienda.h"
#include "core/db/TrigrammiOrdinati.h"
#include "core/ricerche/ArticoliCodiciUnita.h"
#include "core/ricerche/RicercaChiave.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/ScritturaChiave.h"
#include "exchange/LettoreRighe.h"
#include "rules/IstruzioniPreparate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

const QString Articoli = QStringLiteral("Anagrafica Articoli");
const QString Prezzi = QStringLiteral("Prezzi Di Listino");
constexpr qint64 BloccoImportCatalogo = 0x43415443; // "CATC"
// Beyond this an amount is no price: the currency columns and the windows could not hold it.
constexpr double MassimoImporto = 900000000000000.0;

// The leading number of a text: blanks, a sign, digits with `decimale` parting the decimals and
// `gruppo` (when not null) skipped between digits.
double numeroIniziale(QStringView t, QChar decimale, QChar gruppo)
{
    qsizetype i = 0;
    while (i < t.size() && t.at(i).isSpace())
        ++i;
    bool negativo = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
        negativo = t.at(i) == QLatin1Char('-');
        ++i;
    }
    // Digits are gathered as text and read once by the C locale's rules: no sum of powers of ten
    // that would round "0.1" differently from the database.
    QByteArray cifre;
    bool decimali = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (cifre.size() < 40)
                cifre += char(c.unicode());
            else if (!decimali)
                return negativo ? -HUGE_VAL : HUGE_VAL;
        } else if (c == decimale && !decimali) {
            decimali = true;
            cifre += '.';
        } else if (!gruppo.isNull() && c == gruppo && !decimali) {
            continue;
        } else {
            break;
        }
    }
    if (cifre.isEmpty() || cifre == ".")
        return 0;
    bool ok = false;
    const double v = cifre.toDouble(&ok);
    if (!ok)
        return 0;
    return negativo ? -v : v;
}

QString campo(const QString &riga, int inizio, int lunghezza)
{
    return riga.mid(inizio - 1, lunghezza).trimmed();
}

bool fissoConIntestazione(FormatoCatalogo f)
{
    return f == FormatoCatalogo::Metel21 || f == FormatoCatalogo::Metel20 || f == FormatoCatalogo::MetelVecchio
           || f == FormatoCatalogo::Rema;
}

bool metelCompleto(FormatoCatalogo f)
{
    return f == FormatoCatalogo::Metel21 || f == FormatoCatalogo::Metel20;
}

QString statoLostrana(const QString &s)
{
    static const QHash<QString, QString> stati{{QStringLiteral(" "), QStringLiteral("Titolo in catalogo")},
                                               {QStringLiteral("K"), QStringLiteral("Eliminato")},
                                               {QStringLiteral("E"), QStringLiteral("Esaurito")},
                                               {QStringLiteral("F"), QStringLiteral("Fuori catalogo")},
                                               {QStringLiteral("I"), QStringLiteral("In esaurimento")},
                                               {QStringLiteral("R"), QStringLiteral("Titolo da rimuovere")}};
    return stati.value(s);
}

int lunghezzaCodiceAzienda(const OpzioniCatalogo &o)
{
    return o.lunghezzaCodice > 0 ? o.lunghezzaCodice : 13;
}

QString conPrefisso(const QString &codice, const QString &prefisso, int massimo)
{
    const QString p = prefisso.trimmed();
    return p.isEmpty() ? codice : (p + codice).left(massimo).trimmed();
}

// The multiplier counts the pieces the prices refer to: a fraction or a negative one would
// multiply the prices instead.
QString rifiutoMoltiplicatore(double moltiplicatore)
{
    if (moltiplicatore == 0 || (moltiplicatore >= 1 && moltiplicatore == std::floor(moltiplicatore)))
        return {};
    return QStringLiteral("Il moltiplicatore dei prezzi letto (%1) non è un numero intero di pezzi.")
        .arg(moltiplicatore, 0, 'g', 15);
}

} // namespace

namespace NumeriCatalogo {

double ConDecimaliImpliciti(QStringView campo, int decimaliImpliciti)
{
    const double v = numeroIniziale(campo, QLatin1Char('.'), QChar());
    return decimaliImpliciti > 0 ? v / std::pow(10.0, decimaliImpliciti) : v;
}

double ConVirgola(QStringView campo)
{
    return numeroIniziale(campo, QLatin1Char(','), QLatin1Char('.'));
}

double ConPunto(QStringView campo)
{
    return numeroIniziale(campo, QLatin1Char('.'), QChar());
}

} // namespace NumeriCatalogo

std::optional<RecordCatalogo> LeggiRecordCatalogo(const QString &riga, int numero, const OpzioniCatalogo &o)
{
    using namespace NumeriCatalogo;
    if (numero == 1 && fissoConIntestazione(o.formato))
        return std::nullopt;
    RecordCatalogo r;
    switch (o.formato) {
    case FormatoCatalogo::Metel21:
    case FormatoCatalogo::Metel20: {
        QString codice = FiltraCaratteriCatalogo(campo(riga, 1, 19), QLatin1Char('\''), QStringLiteral("_"));
        if (o.eliminaSpazi)
            codice.remove(QLatin1Char(' '));
        r.codice = conPrefisso(codice, o.prefisso, 23);
        r.ean = campo(riga, 20, 13);
        r.descrizione = campo(riga, 33, 30);
        r.descrizione2 = campo(riga, 63, 13);
        const double moltiplicatore = ConDecimaliImpliciti(campo(riga, 120, 6), 0);
        r.rifiuto = rifiutoMoltiplicatore(moltiplicatore);
        double base = ConDecimaliImpliciti(campo(riga, 98, 11), 2);
        double listino = ConDecimaliImpliciti(campo(riga, 109, 11), 2);
        if (moltiplicatore != 0) {
            base /= moltiplicatore;
            listino /= moltiplicatore;
        }
        const double netto = (1 - o.sconto1 / 100) * (1 - o.sconto2 / 100);
        r.costo = base * netto;
        if (o.nettoSconti) {
            r.prezzo = ArrotondaDecimali(listino * netto, o.decimaliPrezzo);
        } else {
            r.prezzo = listino;
            r.sconto1 = o.sconto1;
            r.sconto2 = o.sconto2;
        }
        r.classificazione1 = campo(riga, 142, 18);
        r.classificazione2 = campo(riga, 160, 18);
        const QString famiglia = o.famiglia.trimmed(), statistico = o.codiceStatistico.trimmed();
        if ((!famiglia.isEmpty() && famiglia != r.classificazione1)
            || (!statistico.isEmpty() && statistico != r.classificazione2))
            r.daImportare = false;
        break;
    }
    case FormatoCatalogo::Metel2: {
        r.codice = conPrefisso(campo(riga, 1, 15), o.prefisso, 23);
        r.descrizione = campo(riga, 16, 30);
        r.descrizione2 = campo(riga, 46, 15);
        r.prezzo = ConDecimaliImpliciti(campo(riga, 71, 10), 2);
        const double moltiplicatore = ConDecimaliImpliciti(campo(riga, 84, 6), 0);
        r.rifiuto = rifiutoMoltiplicatore(moltiplicatore);
        if (moltiplicatore != 0)
            r.prezzo /= moltiplicatore;
        break;
    }
    case FormatoCatalogo::MetelVecchio: {
        const int n = lunghezzaCodiceAzienda(o);
        r.codice = conPrefisso(campo(riga, 1, n), o.prefisso, n);
        r.descrizione = campo(riga, 30, 30);
        r.prezzo = ConVirgola(campo(riga, 105, 9));
        break;
    }
    case FormatoCatalogo::Rema: {
        r.codice = conPrefisso(campo(riga, 1, 15), o.prefisso, 15);
        r.codiceFornitore = campo(riga, 16, 21);
        r.descrizione = campo(riga, 55, 30);
        r.descrizione2 = (campo(riga, 85, 9) + QLatin1Char(' ') + r.codiceFornitore.left(20).trimmed()).trimmed();
        r.prezzo = ConDecimaliImpliciti(campo(riga, 118, 14), 5);
        break;
    }
    case FormatoCatalogo::Lostrana: {
        const QStringList c = riga.split(QChar(o.separatore));
        if (c.size() < 17) {
            r.daImportare = false;
            break;
        }
        const auto f = [&c](int n) { return c.at(n - 1); };
        r.codice = conPrefisso(f(6), o.prefisso, lunghezzaCodiceAzienda(o)).trimmed();
        r.descrizione = f(4).left(30);
        r.descrizione2 = f(4).mid(30, 30);
        r.classificazione1 = (f(9) + QLatin1Char(' ') + f(10)).left(40);
        r.classificazione2 = (f(11) + QLatin1Char(' ') + f(12)).left(40);
        r.prezzo = ConPunto(f(13));
        r.costo = r.prezzo;
        // A status outside the table gives no text, never the one of the line before.
        r.note = QStringLiteral("Editore: ") + (f(7) + QLatin1Char(' ') + f(8)).trimmed()
                 + QStringLiteral(" - Priorità: ") + f(2) + QStringLiteral(" - Stato: ") + statoLostrana(f(17));
        break;
    }
    }
    r.codice = r.codice.trimmed();
    return r;
}

Avvisi::Icona EsitoCatalogo::iconaConteggio() const
{
    return nuoviArticoli + nuoviPrezzi + prezziAggiornati > 0 && senzaCodice == 0 ? Avvisi::Icona::Informazione
                                                                                  : Avvisi::Icona::Avviso;
}

QString EsitoCatalogo::conteggio(bool prova) const
{
    QString t;
    const auto riga = [&t](int n, const char *prima, const char *dopo) {
        if (n > 0)
            t += QString::fromUtf8(prima) + QString::number(n) + QString::fromUtf8(dopo) + QLatin1Char('\n');
    };
    if (prova) {
        riga(nuoviArticoli, "Rilevati n.", " nuovi articoli da creare in anagrafica articoli.");
        riga(nuoviPrezzi, "Rilevati n.", " nuovi record prezzi di listino importabili.");
        riga(prezziAggiornati, "Rilevati n.", " record prezzi di listino aggiornabili.");
    } else {
        riga(nuoviArticoli, "Creati n.", " nuovi articoli con valori minimi in anagrafica articoli.");
        riga(nuoviPrezzi, "Importati n.", " nuovi record prezzi di listino.");
        riga(prezziAggiornati, "Aggiornati n.", " record prezzi di listino esistenti.");
    }
    if (t.isEmpty())
        t = QStringLiteral("Nessuna operazione effettuabile.\n");
    riga(senzaCodice, "Scartate n.", " righe senza codice articolo.");
    t.chop(1);
    return t;
}

std::optional<int> VersioneMetel(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    LettoreRighe l(f);
    QString riga;
    if (!l.leggi(riga))
        return l.errore().isEmpty() ? std::optional<int>(0) : std::nullopt;
    return int(NumeriCatalogo::ConDecimaliImpliciti(campo(riga, 126, 3), 0));
}

QStringList TracciatoCatalogo(FormatoCatalogo formato)
{
    if (formato == FormatoCatalogo::Metel2)
        return {QStringLiteral("'-------------------------------"),
                QStringLiteral("'Tracciato record Metel 2"),
                QStringLiteral("'-------------------------------"),
                QStringLiteral("'Nome campo   Inizio Lungh. Fine"),
                QStringLiteral("'Codice            1    15    15"),
                QStringLiteral("'Descrizione      16    30    45"),
                QStringLiteral("'Desc agg         46    15    60"),
                QStringLiteral("'UM               61     4    64"),
                QStringLiteral("'Cod Iva          65     3    67"),
                QStringLiteral("'Cat Merc         68     3    70"),
                QStringLiteral("'Prz euro         71    10    80"),
                QStringLiteral("'Cat sconto       81     3    83"),
                QStringLiteral("'Moltip.prezzo    84     6    89")};
    if (!metelCompleto(formato))
        return {};
    const bool v21 = formato == FormatoCatalogo::Metel21;
    QStringList t{QStringLiteral("'-----------------------------------"),
                  v21 ? QStringLiteral("'Tracciato record Metel versione 21")
                      : QStringLiteral("'Tracciato record Metel versione 20"),
                  QStringLiteral("'-----------------------------------"),
                  QStringLiteral("'Nome campo    Inizio Lungh. Fine"),
                  QStringLiteral("'Codice fornitore   1     3     3"),
                  QStringLiteral("'Codice articolo    4    16    19"),
                  v21 ? QStringLiteral("'Barcode EAN       20    13    32")
                      : QStringLiteral("'Barcode           20    13    32"),
                  QStringLiteral("'Descrizione       33    43    75"),
                  QStringLiteral("'Imballo           76     5    80"),
                  QStringLiteral("'Multiplo ord.     81     5    85"),
                  QStringLiteral("'Minimo odinabile  86     5    90")};
    if (v21)
        t << QStringLiteral("'Massimo ordinab.  91     6    96") << QStringLiteral("'Lead Time         97     1    97");
    else
        t << QStringLiteral("'Lead Time         97    97     1");
    t << QStringLiteral("'Prz base euro     98    11   108") << QStringLiteral("'Prz euro         109    11   119")
      << QStringLiteral("'Moltiplicatore   120     6   125") << QStringLiteral("'Unità di misura  129     3   131")
      << QStringLiteral("'Famiglia sconto  142    18   159") << QStringLiteral("'Famiglia stat.   160    18   177");
    if (v21)
        t << QStringLiteral("'Codice Electroc. 178    20   197");
    return t;
}

QString FileTracciatoCatalogo(FormatoCatalogo formato)
{
    const QString nome = formato == FormatoCatalogo::Metel21   ? QStringLiteral("tracciato metel 21.txt")
                         : formato == FormatoCatalogo::Metel20 ? QStringLiteral("tracciato metel 20.txt")
                                                               : QStringLiteral("tracciato metel 2.txt");
    return Ambiente::cartellaTempSessione() + QLatin1Char('/') + nome;
}

namespace {

// The columns a format writes to an item and their values for a record.
QList<ScritturaChiave::Campo> colonneArticolo(const RecordCatalogo &r, const OpzioniCatalogo &o, const QString &aliquota)
{
    using C = ScritturaChiave::Campo;
    const FormatoCatalogo f = o.formato;
    QList<C> c;
    c.reserve(24); // the most a format writes: one allocation a line
    c << C{QStringLiteral("Descrizione Articolo"), r.descrizione};
    if (f != FormatoCatalogo::MetelVecchio)
        c << C{QStringLiteral("Descrizione Articolo 2"), r.descrizione2};
    c << C{QStringLiteral("Unità di Misura"), o.unitaMisura} << C{QStringLiteral("Codice IVA"), o.codiceIva}
      << C{QStringLiteral("Scaglione Provvigioni"), o.scaglione}
      << C{QStringLiteral("Flag su inventario"), o.suInventario ? QStringLiteral("1") : QStringLiteral("0")};
    if (metelCompleto(f))
        c << C{QStringLiteral("Flag su schede articoli"), o.suSchede ? QStringLiteral("1") : QStringLiteral("0")}
          << C{QStringLiteral("Classificazione 1"), r.classificazione1}
          << C{QStringLiteral("Classificazione 2"), r.classificazione2}
          << C{QStringLiteral("Contropartita costo"), o.contropartitaCosto}
          << C{QStringLiteral("Contropartita ricavo"), o.contropartitaRicavo}
          << C{QStringLiteral("Costo Standard"), r.costo};
    if (f == FormatoCatalogo::Lostrana)
        c << C{QStringLiteral("Descrizione Iva"), o.descrizioneIva} << C{QStringLiteral("Aliquota"), aliquota}
          << C{QStringLiteral("Classificazione 1"), r.classificazione1}
          << C{QStringLiteral("Classificazione 2"), r.classificazione2} << C{QStringLiteral("Costo Standard"), r.costo}
          << C{QStringLiteral("NOTE"), r.note};
    if (!o.fornitore.trimmed().isEmpty())
        c << C{QStringLiteral("Codice Fornitore 1"), o.fornitore.trimmed()}
          << C{QStringLiteral("Ragione Sociale Fornitore 1"), o.ragioneSociale}
          << C{QStringLiteral("Data Ultimo Acquisto 1"), QVariant()}
          << C{QStringLiteral("Importo Ultimo Acquisto 1"), metelCompleto(f) ? r.costo : 0.0};
    return c;
}

QList<ScritturaChiave::Campo> colonnePrezzo(const RecordCatalogo &r, const OpzioniCatalogo &o)
{
    using C = ScritturaChiave::Campo;
    return {C{QStringLiteral("Descrizione Listino"), o.descrizioneListino},
            C{QStringLiteral("prezzo"), r.prezzo},
            C{QStringLiteral("Sconto 1"), r.sconto1},
            C{QStringLiteral("Sconto 2"), r.sconto2},
            C{QStringLiteral("Codice Gruppo"), QString()},
            C{QStringLiteral("Codice Sottogruppo"), QString()},
            C{QStringLiteral("Descrizione Articolo"), r.descrizione}};
}

// Lines are written a block at a time: on PostgreSQL each statement on the item master keeps its
// search tables once, whatever the number of rows it writes.
constexpr int RigheBlocco = 250;
// PostgreSQL takes a block's rows as one bound value, with no limit on their number: each
// statement's own cost (its triggers, a round trip, a savepoint a block) weighs more than its
// rows up to some thousands. Alone on the tables, by COPY, larger still.
constexpr int RigheBloccoPostgres = 2000;
constexpr int RigheBloccoSoli = 10000;

// One table's seek, insert and overwrite, each text made once for the run. Every row of a run
// writes the same columns.
class ScrittoreCatalogo
{
public:
    ScrittoreCatalogo(DatabaseAzienda &db, const QString &tabella, const QStringList &chiavi, qint32 hWnd)
        : m_db(db)
        , m_tabella(tabella)
        , m_chiavi(chiavi)
        , m_hWnd(hWnd)
        , m_postazione(Sessione::corrente().IdPostazione)
        , m_nativa(IstruzioneNativa::disponibile(db))
        , m_postgres(db.dialetto().motore() == MotoreDb::Postgres)
    {}

    // Which of the codes have a row (the key's first column; the others equal to altre), each
    // as confrontabile gives it; nullopt on an error.
    std::optional<QSet<QString>> esistenti(const QStringList &codici, const QVariantList &altre)
    {
        QString &sql = m_sqlEsistenti[codici.size()];
        if (sql.isEmpty()) {
            const DialettoSql &d = m_db.dialetto();
            QStringList w{d.id(m_chiavi.first()) + QStringLiteral(" IN (")
                          + QStringList(codici.size(), QStringLiteral("?")).join(QStringLiteral(", "))
                          + QLatin1Char(')')};
            for (qsizetype k = 1; k < m_chiavi.size(); ++k)
                w << d.id(m_chiavi.at(k)) + QStringLiteral(" = ?");
            sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(d.id(m_chiavi.first()), d.id(m_tabella), w.join(QStringLiteral(" AND ")));
        }
        Query q(m_db);
        if (!q.prepara(sql))
            return std::nullopt;
        for (const QString &c : codici)
            q.aggiungi(c);
        for (const QVariant &v : altre)
            q.aggiungi(v);
        if (!q.esegui())
            return std::nullopt;
        QSet<QString> trovati;
        while (q.next())
            trovati.insert(confrontabile({q.valore(0).toString()}));
        return trovati;
    }

    // Keys compare without case, as the database compares them.
    static QString confrontabile(const QStringList &chiave)
    {
        return chiave.join(QChar(0x1f)).trimmed().toCaseFolded();
    }

    // Runs a block insert readied on Qt's driver and adds to `creati` the keys it returns (the
    // rows it created); false on a database error.
    bool eseguiRaccogliendo(Query &q, QSet<QString> &creati) const
    {
        if (!q.esegui())
            return false;
        while (q.next()) {
            QStringList k;
            for (int c = 0; c < m_chiavi.size(); ++c)
                k << q.valore(c).toString();
            creati.insert(confrontabile(k));
        }
        return true;
    }

    // Why the values cannot go into their columns (a text too long, an amount out of range),
    // alike on both engines; no error when they can.
    ErroreDb verifica(const QList<ScritturaChiave::Campo> &campi)
    {
        const QList<const ::Colonna *> &colonne = colonneDi(campi);
        for (qsizetype k = 0; k < campi.size(); ++k)
            if (ErroreDb e = ScritturaChiave::verificaValore(colonne.at(k), campi.at(k).valore))
                return e;
        return {};
    }

    // The run alone on the table (PostgreSQL, locked against every other workstation until it
    // ends): the keys held are read once, and from then on the rows of keys neither held nor
    // written before by the run go by COPY, with no seek of their own; the others still go
    // by inserisci's statement. False on a database error.
    // `nuoveComeDate`: every row the caller gives has a key no row holds and no other row of
    // the run gives (the codes' row numbers, counted on from the last held): none is read or
    // kept, the server's unique index alone checks them.
    bool soloSullaTabella(bool nuoveComeDate = false)
    {
        if (nuoveComeDate) {
            m_tenute.emplace();
            m_nuoveComeDate = true;
            return true;
        }
        const DialettoSql &d = m_db.dialetto();
        QStringList colonne;
        for (const QString &k : m_chiavi)
            colonne << d.id(k);
        Query q(m_db);
        if (!q.esegui(QStringLiteral("SELECT %1 FROM %2").arg(colonne.join(QStringLiteral(", ")), d.id(m_tabella)), {}))
            return false;
        QSet<QString> tenute;
        while (q.next()) {
            QStringList k;
            for (int c = 0; c < m_chiavi.size(); ++c)
                k << q.valore(c).toString();
            tenute.insert(confrontabile(k));
        }
        m_tenute = std::move(tenute);
        return true;
    }

    // Back to inserisci's statement for every row, as when the run is not alone.
    void nonSolo()
    {
        m_tenute.reset();
        m_nuoveComeDate = false;
    }

    // Inserts the rows whose key is not stored (by another workstation meanwhile too): for each
    // row whether it was created. A key twice among the rows is created by its first. Every row
    // writes the same columns.
    std::optional<QList<bool>> inserisci(const QList<QVariantList> &chiavi,
                                         const QList<QList<ScritturaChiave::Campo>> &campi)
    {
        if (!m_tenute)
            return inserisciSeNuove(chiavi, campi);
        // The keys the run takes for new by COPY first: a key again among the rows comes after
        // them and finds its row.
        QList<bool> esito(chiavi.size(), false);
        QList<QVariantList> altreChiavi;
        QList<QList<ScritturaChiave::Campo>> altriCampi;
        QList<qsizetype> altre;
        if (m_nomiRighe.isEmpty())
            m_nomiRighe = nomiRighe(campi.first());
        CopiaPostgres copia(m_db, m_tabella, m_nomiRighe);
        // Nothing else runs on the connection until the rows are sent: the server stores them
        // while the rest are made. A failure is undone with the block's savepoint.
        copia.inviaMentreScrive();
        const QList<const ::Colonna *> &colonne = colonneDi(campi.first());
        for (qsizetype i = 0; i < chiavi.size(); ++i) {
            if (!m_nuoveComeDate) {
                QStringList k;
                for (const QVariant &v : chiavi.at(i))
                    k << v.toString();
                const QString chiave = confrontabile(k);
                if (m_tenute->contains(chiave)) {
                    altreChiavi << chiavi.at(i);
                    altriCampi << campi.at(i);
                    altre << i;
                    continue;
                }
                m_tenute->insert(chiave);
            }
            esito[i] = true;
            for (const QVariant &v : chiavi.at(i))
                copiaValore(copia, v);
            const QList<ScritturaChiave::Campo> &riga = campi.at(i);
            for (qsizetype c = 0; c < riga.size(); ++c)
                copiaPerColonna(copia, colonne.at(c), riga.at(c).valore);
            copia.intero(m_hWnd);
            copia.testo(m_postazione.isNull() ? QStringLiteral("") : m_postazione);
            copia.fineRiga();
        }
        if (!copia.chiudi())
            return std::nullopt;
        if (!altre.isEmpty()) {
            const auto creati = inserisciSeNuove(altreChiavi, altriCampi);
            if (!creati)
                return std::nullopt;
            for (qsizetype j = 0; j < altre.size(); ++j)
                esito[altre.at(j)] = creati->at(j);
        }
        return esito;
    }

private:
    // A value as ScritturaChiave::perColonna stores it in its column: a text into a text column
    // (an empty one as the empty string) and a number into a floating one, most of a row, go
    // straight to their field without the general conversion.
    static void copiaPerColonna(CopiaPostgres &copia, const ::Colonna *colonna, const QVariant &v)
    {
        if (colonna && v.typeId() == QMetaType::QString
            && (colonna->tipo == TipoColonna::Testo || colonna->tipo == TipoColonna::Memo)) {
            const QString &t = *static_cast<const QString *>(v.constData());
            copia.testo(t.isNull() ? QStringLiteral("") : t);
            return;
        }
        if (colonna && v.typeId() == QMetaType::Double
            && (colonna->tipo == TipoColonna::Doppio || colonna->tipo == TipoColonna::Singolo)) {
            copia.numero(*static_cast<const double *>(v.constData()));
            return;
        }
        copiaValore(copia, ScritturaChiave::perColonna(colonna, v));
    }

    // A value as the rows' bound value gives it to the server: a Null text is Null. Texts and
    // numbers, most of a row, go straight to their field.
    static void copiaValore(CopiaPostgres &copia, const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::QString: {
            const QString t = v.toString();
            if (t.isNull())
                copia.nullo();
            else
                copia.testo(t);
            return;
        }
        case QMetaType::Int:
        case QMetaType::LongLong:
            copia.intero(v.toLongLong());
            return;
        case QMetaType::Double:
            copia.numero(v.toDouble());
            return;
        default:
            copia.valore(v);
        }
    }

    QStringList nomiRighe(const QList<ScritturaChiave::Campo> &campi) const
    {
        QStringList nomi = m_chiavi;
        for (const auto &c : campi)
            nomi << c.colonna;
        nomi << QStringLiteral("hWnd") << QStringLiteral("ClientName");
        return nomi;
    }

    // inserisci in one statement.
    std::optional<QList<bool>> inserisciSeNuove(const QList<QVariantList> &chiavi,
                                                const QList<QList<ScritturaChiave::Campo>> &campi)
    {
        const qsizetype n = chiavi.size();
        QString &sql = m_sqlInserisci[n];
        if (sql.isEmpty()) {
            const DialettoSql &d = m_db.dialetto();
            QStringList nomi, chiaviQ;
            for (const QString &k : m_chiavi)
                chiaviQ << d.id(k);
            nomi = chiaviQ;
            for (const auto &c : campi.first())
                nomi << d.id(c.colonna);
            nomi << d.id(QStringLiteral("hWnd")) << d.id(QStringLiteral("ClientName"));
            const QString riga = QLatin1Char('(') + QStringList(nomi.size(), QStringLiteral("?")).join(QLatin1Char(','))
                                 + QLatin1Char(')');
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3 ON CONFLICT (%4) DO NOTHING RETURNING %4")
                      .arg(d.id(m_tabella),
                           nomi.join(QStringLiteral(", ")),
                           QStringList(n, riga).join(QLatin1Char(',')),
                           chiaviQ.join(QStringLiteral(", ")));
        }
        QSet<QString> creati;
        if (m_nativa) {
            // SQLite: straight on the engine, each value bound by its place, the column of each
            // found once for the run.
            if (GuastoDiProvaNativo(m_db, sql))
                return std::nullopt;
            std::unique_ptr<IstruzioneNativa> &q = m_nativi[n];
            if (!q) {
                q = std::make_unique<IstruzioneNativa>(m_db);
                if (!q->prepara(sql)) {
                    q.reset();
                    return std::nullopt;
                }
            }
            const QList<const ::Colonna *> &colonne = colonneDi(campi.first());
            int p = 0;
            for (qsizetype i = 0; i < n; ++i) {
                for (const QVariant &v : chiavi.at(i))
                    q->bindValore(p++, v);
                const QList<ScritturaChiave::Campo> &riga = campi.at(i);
                for (qsizetype k = 0; k < riga.size(); ++k)
                    q->bindValore(p++, ScritturaChiave::perColonna(colonne.at(k), riga.at(k).valore));
                q->bindIntero(p++, m_hWnd);
                q->bindTesto(p++, m_postazione);
            }
            while (q->passo()) {
                QStringList k;
                for (int c = 0; c < m_chiavi.size(); ++c)
                    k << q->testo(c);
                creati.insert(confrontabile(k));
            }
            const bool riuscita = !q->fallita();
            q->reset();
            if (!riuscita)
                return std::nullopt;
        } else if (m_postgres) {
            // PostgreSQL: the block's rows as one bound value, taken apart by the server in their
            // order (as a VALUES list of thousands of values, sent inline by Qt's driver, the
            // statement cost more to read than to run).
            const QString righe = righeJson(chiavi, campi);
            if (m_sqlRighe.isEmpty()) {
                const DialettoSql &d = m_db.dialetto();
                QStringList nomi, chiaviQ, dallaRiga;
                for (const QString &k : m_chiavi)
                    chiaviQ << d.id(k);
                for (const QString &c : std::as_const(m_nomiRighe)) {
                    nomi << d.id(c);
                    dallaRiga << QStringLiteral("\"r\".") + d.id(c);
                }
                m_sqlRighe = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM json_populate_recordset(NULL::%1, ?) "
                                            "WITH ORDINALITY AS \"r\" ORDER BY \"r\".\"ordinality\" ON CONFLICT "
                                            "(%4) DO NOTHING RETURNING %4")
                                 .arg(d.id(m_tabella),
                                      nomi.join(QStringLiteral(", ")),
                                      dallaRiga.join(QStringLiteral(", ")),
                                      chiaviQ.join(QStringLiteral(", ")));
            }
            Query q(m_db);
            if (!q.prepara(m_sqlRighe))
                return std::nullopt;
            q.aggiungi(righe);
            if (!eseguiRaccogliendo(q, creati))
                return std::nullopt;
        } else {
            Query q(m_db);
            if (!q.prepara(sql))
                return std::nullopt;
            for (qsizetype i = 0; i < n; ++i) {
                for (const QVariant &v : chiavi.at(i))
                    q.aggiungi(v);
                for (const auto &c : campi.at(i))
                    q.aggiungi(ScritturaChiave::perColonna(m_tabella, c.colonna, c.valore));
                q.aggiungi(m_hWnd).aggiungi(m_postazione);
            }
            if (!eseguiRaccogliendo(q, creati))
                return std::nullopt;
        }
        QList<bool> esito;
        esito.reserve(n);
        for (const QVariantList &chiave : chiavi) {
            QStringList k;
            for (const QVariant &v : chiave)
                k << v.toString();
            esito << creati.remove(confrontabile(k));
        }
        return esito;
    }

public:
    bool aggiorna(const QVariantList &chiave, const QList<ScritturaChiave::Campo> &campi)
    {
        if (m_sqlAggiorna.isEmpty()) {
            const DialettoSql &d = m_db.dialetto();
            QStringList assegna;
            for (const auto &c : campi)
                assegna << d.id(c.colonna) + QStringLiteral(" = ?");
            assegna << d.id(QStringLiteral("hWnd")) + QStringLiteral(" = ?")
                    << d.id(QStringLiteral("ClientName")) + QStringLiteral(" = ?");
            m_sqlAggiorna = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(d.id(m_tabella), assegna.join(QStringLiteral(", ")), dove());
        }
        Query q(m_db);
        if (!q.prepara(m_sqlAggiorna))
            return false;
        for (const auto &c : campi)
            q.aggiungi(ScritturaChiave::perColonna(m_tabella, c.colonna, c.valore));
        q.aggiungi(m_hWnd).aggiungi(m_postazione);
        for (const QVariant &v : chiave)
            q.aggiungi(v);
        return q.esegui();
    }

    // Overwrites the rows of the keys, each with its columns; a key twice takes its last
    // columns, as one overwrite after the other would. PostgreSQL: one statement for all of them;
    // SQLite: one each, `fallita` the place of the one that failed. False on a database error.
    bool aggiornaTutti(const QList<QVariantList> &chiavi,
                       const QList<QList<ScritturaChiave::Campo>> &campi,
                       qsizetype &fallita)
    {
        fallita = -1;
        if (chiavi.isEmpty())
            return true;
        if (!m_postgres || chiavi.size() == 1) {
            for (qsizetype k = 0; k < chiavi.size(); ++k)
                if (!aggiorna(chiavi.at(k), campi.at(k)))
                    return fallita = k, false;
            return true;
        }
        QList<QVariantList> ultimeChiavi;
        QList<QList<ScritturaChiave::Campo>> ultimiCampi;
        QSet<QString> viste;
        for (qsizetype k = chiavi.size() - 1; k >= 0; --k) {
            QStringList t;
            for (const QVariant &v : chiavi.at(k))
                t << v.toString();
            if (viste.contains(confrontabile(t)))
                continue;
            viste.insert(confrontabile(t));
            ultimeChiavi.prepend(chiavi.at(k));
            ultimiCampi.prepend(campi.at(k));
        }
        if (m_sqlAggiornaTutti.isEmpty()) {
            const DialettoSql &d = m_db.dialetto();
            QStringList assegna, uguali;
            for (const auto &c : campi.first())
                assegna << d.id(c.colonna) + QStringLiteral(" = \"r\".") + d.id(c.colonna);
            for (const char *c : {"hWnd", "ClientName"})
                assegna << d.id(QString::fromLatin1(c)) + QStringLiteral(" = \"r\".") + d.id(QString::fromLatin1(c));
            for (const QString &k : m_chiavi)
                uguali << QStringLiteral("\"t\".") + d.id(k) + QStringLiteral(" = \"r\".") + d.id(k);
            m_sqlAggiornaTutti = QStringLiteral(
                                     "UPDATE %1 AS \"t\" SET %2 FROM json_populate_recordset(NULL::%1, ?) AS "
                                     "\"r\" WHERE %3")
                                     .arg(d.id(m_tabella),
                                          assegna.join(QStringLiteral(", ")),
                                          uguali.join(QStringLiteral(" AND ")));
        }
        Query q(m_db);
        return q.prepara(m_sqlAggiornaTutti) && (q.aggiungi(righeJson(ultimeChiavi, ultimiCampi)), q.esegui());
    }

private:
    // PostgreSQL: rows of keys and columns as one bound value (json_populate_recordset of the
    // table), every value converted for its column.
    QString righeJson(const QList<QVariantList> &chiavi, const QList<QList<ScritturaChiave::Campo>> &campi)
    {
        const QList<const ::Colonna *> &colonne = colonneDi(campi.first());
        QList<QVariantList> righe;
        righe.reserve(chiavi.size());
        const auto valore = [](const QVariant &v) {
            // A Null text is Null on the server, as the driver binds it.
            return v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant() : v;
        };
        for (qsizetype i = 0; i < chiavi.size(); ++i) {
            QVariantList riga;
            for (const QVariant &v : chiavi.at(i))
                riga << valore(v);
            const QList<ScritturaChiave::Campo> &r = campi.at(i);
            for (qsizetype k = 0; k < r.size(); ++k)
                riga << valore(ScritturaChiave::perColonna(colonne.at(k), r.at(k).valore));
            riga << m_hWnd << m_postazione;
            righe << std::move(riga);
        }
        if (m_nomiRighe.isEmpty())
            m_nomiRighe = nomiRighe(campi.first());
        return RigheJson(m_db, m_nomiRighe, righe);
    }

    QString dove() const
    {
        QStringList w;
        for (const QString &k : m_chiavi)
            w << m_db.dialetto().id(k) + QStringLiteral(" = ?");
        return w.join(QStringLiteral(" AND "));
    }

    // The schema's column of each value of a row, looked up at the first row.
    const QList<const ::Colonna *> &colonneDi(const QList<ScritturaChiave::Campo> &campi)
    {
        if (m_colonne.size() != campi.size()) {
            m_colonne.clear();
            const Tabella *t = Schema::programma().tabella(m_tabella);
            for (const auto &c : campi)
                m_colonne << (t ? t->colonna(c.colonna) : nullptr);
        }
        return m_colonne;
    }

    DatabaseAzienda &m_db;
    QString m_tabella;
    QStringList m_chiavi;
    qint32 m_hWnd;
    QString m_postazione;
    QString m_sqlAggiorna, m_sqlAggiornaTutti;
    QHash<qsizetype, QString> m_sqlInserisci, m_sqlEsistenti; // by the number of rows
    QList<const ::Colonna *> m_colonne;
    QString m_sqlRighe;      // PostgreSQL: the rows' insert, from one bound value
    QStringList m_nomiRighe; // and the names of its columns
    bool m_nativa;
    bool m_postgres;
    std::map<qsizetype, std::unique_ptr<IstruzioneNativa>> m_nativi; // by the number of rows
    std::optional<QSet<QString>> m_tenute; // the run alone: the keys held, as confrontabile gives them
    bool m_nuoveComeDate = false;          // the run alone, every key new (soloSullaTabella)
};

// The additional codes (EAN, supplier's codes) of a block of lines, added as the item's
// window adds them one by one (a code already held is not added again, each new one takes
// its item's next row number) but with one read of the codes held, one of the items' last
// row numbers and one insert for the whole block.
class CodiciCatalogo
{
public:
    struct Codice
    {
        QString codice, articolo, cliFor;
        int tipo = 0;
    };

    explicit CodiciCatalogo(DatabaseAzienda &db)
        : m_db(db)
        , m_scrittore(db, TabellaCodici, {QStringLiteral("Codice Articolo"), QStringLiteral("Numero rigo")}, 0)
    {}

    static QList<ScritturaChiave::Campo> campi(const Codice &c)
    {
        using C = ScritturaChiave::Campo;
        return {C{QStringLiteral("Tipo Codice"), c.tipo},
                C{QStringLiteral("Codice Aggiuntivo"), c.codice},
                C{QStringLiteral("Codice CliFor"), c.cliFor},
                C{QStringLiteral("Quantità"), 0},
                C{QStringLiteral("Codice selezione"), QString()},
                C{QStringLiteral("Ind Prezzo Peso"), 0}};
    }

    // Why a code cannot be stored (too long for its columns); no error when it can.
    ErroreDb verifica(const Codice &c)
    {
        QList<ScritturaChiave::Campo> k = campi(c);
        k.prepend(ScritturaChiave::Campo{QStringLiteral("Codice Articolo"), c.articolo});
        return m_verifica.verifica(k);
    }

    // The run alone on the table (see ScrittoreCatalogo::soloSullaTabella): the codes held and
    // the items' last row numbers read once and kept up with the run's own in memory, its rows
    // by COPY. False on a database error.
    bool soloSullaTabella()
    {
        Tenuti tenuti;
        Prossimi prossimo;
        // The row numbers go on from each item's last: the rows' keys are new by themselves.
        if (!leggiTenuti({}, tenuti) || !leggiProssimi({}, prossimo) || !m_scrittore.soloSullaTabella(true))
            return false;
        m_solo.emplace(std::move(tenuti), std::move(prossimo));
        return true;
    }

    void nonSolo()
    {
        m_solo.reset();
        m_scrittore.nonSolo();
    }

    // Adds the codes not yet held; false on a database error.
    bool aggiungi(const QList<Codice> &codici)
    {
        if (codici.isEmpty())
            return true;
        Tenuti tenutiBlocco;
        Prossimi prossimoBlocco;
        if (!m_solo) {
            QStringList cercati;
            for (const Codice &c : codici)
                cercati << c.codice;
            cercati.removeDuplicates();
            if (!leggiTenuti(cercati, tenutiBlocco))
                return false;
            // Row numbers only for the items of codes not held yet: a catalogue loaded again
            // over itself adds none and reads none.
            QStringList articoli;
            for (const Codice &c : codici)
                if (!tenuto(tenutiBlocco.value(piegato(c.codice)), c))
                    articoli << c.articolo;
            articoli.removeDuplicates();
            if (!articoli.isEmpty() && !leggiProssimi(articoli, prossimoBlocco))
                return false;
        }
        Tenuti &tenuti = m_solo ? m_solo->first : tenutiBlocco;
        Prossimi &prossimo = m_solo ? m_solo->second : prossimoBlocco;
        QList<QVariantList> chiavi;
        QList<QList<ScritturaChiave::Campo>> righe;
        QList<const Codice *> scritti;
        for (const Codice &c : codici) {
            QList<std::pair<int, QString>> &t = tenuti[piegato(c.codice)];
            if (tenuto(t, c))
                continue;
            t << std::pair{c.tipo, piegato(c.cliFor)};
            const int rigo = prossimo[piegato(c.articolo)]++;
            chiavi << QVariantList{c.articolo, rigo};
            righe << campi(c);
            scritti << &c;
        }
        if (chiavi.isEmpty())
            return true;
        const auto creati = m_scrittore.inserisci(chiavi, righe);
        if (!creati)
            return false;
        // A row number taken meanwhile by another workstation: that code is added alone.
        for (qsizetype k = 0; k < scritti.size(); ++k)
            if (!creati->at(k)
                && !AggiungiCodiceAggiuntivo(m_db,
                                             scritti.at(k)->codice,
                                             scritti.at(k)->articolo,
                                             scritti.at(k)->tipo,
                                             scritti.at(k)->cliFor))
                return false;
        return true;
    }

private:
    // Each code held (folded): its types and customers or suppliers.
    using Tenuti = QHash<QString, QList<std::pair<int, QString>>>;
    // Each item's (folded) next row number below the reserved ones.
    using Prossimi = QHash<QString, int>;

    // The rows of the codes `cercati`, or of every code when none is given.
    bool leggiTenuti(const QStringList &cercati, Tenuti &tenuti)
    {
        Query q(m_db);
        const QString sql = QStringLiteral("SELECT \"Codice Aggiuntivo\", \"Tipo Codice\", \"Codice CliFor\" FROM "
                                           "\"Codici Aggiuntivi\" WHERE \"Codice Aggiuntivo\" ");
        // PostgreSQL: the codes as one array, not a statement of thousands of values to read.
        const bool postgres = m_db.dialetto().motore() == MotoreDb::Postgres;
        if (!(cercati.isEmpty() ? q.esegui(sql + QStringLiteral("IS NOT NULL"), {})
              : postgres        ? q.esegui(sql + QStringLiteral("= ANY (CAST(? AS citext[]))"),
                                    {TrigrammiOrdinati::testoTesti(cercati)})
                                : q.esegui(sql + QStringLiteral("IN (%1)").arg(segnaposti(cercati.size())),
                                    QVariantList(cercati.cbegin(), cercati.cend()))))
            return false;
        // A Null type or customer matches no search, as in SQL.
        while (q.next())
            tenuti[piegato(q.valore(0).toString())]
                << std::pair{q.valore(1).isNull() ? TipoNullo : q.valore(1).toInt(),
                             q.valore(2).isNull() ? CliForNullo : piegato(q.valore(2).toString())};
        return true;
    }

    // The next row numbers of the items `articoli`, or of every item when none is given.
    bool leggiProssimi(const QStringList &articoli, Prossimi &prossimo)
    {
        Query r(m_db);
        const QString sql = QStringLiteral(
            "SELECT \"Codice Articolo\", MAX(\"Numero rigo\") FROM \"Codici Aggiuntivi\" "
            "WHERE %1\"Numero rigo\" < 10000 GROUP BY \"Codice Articolo\"");
        if (!(articoli.isEmpty()
                  ? r.esegui(sql.arg(QString()), {})
                  : r.esegui(sql.arg(
                                 QStringLiteral("\"Codice Articolo\" IN (%1) AND ").arg(segnaposti(articoli.size()))),
                             QVariantList(articoli.cbegin(), articoli.cend()))))
            return false;
        while (r.next()) {
            int &n = prossimo[piegato(r.valore(0).toString())];
            n = std::max(n, int(r.valore(1).toLongLong()) + 1);
        }
        return true;
    }

    static inline const QString TabellaCodici = QStringLiteral("Codici Aggiuntivi");
    static constexpr int TipoNullo = std::numeric_limits<int>::min();
    static inline const QString CliForNullo = QStringLiteral("\x01");

    static QString piegato(const QString &t) { return t.trimmed().toCaseFolded(); }

    static QString segnaposti(qsizetype n) { return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", ")); }

    // As the item's window finds a code: a private code (of a customer or supplier) is held when
    // that one has it or it is a generic code; any other when any row has it.
    static bool tenuto(const QList<std::pair<int, QString>> &righe, const Codice &c)
    {
        const bool privato = c.tipo == 2 || c.tipo == 3;
        if (!privato)
            return !righe.isEmpty();
        const QString cf = piegato(c.cliFor);
        return std::any_of(righe.cbegin(), righe.cend(), [&](const auto &r) {
            return (r.first == c.tipo && r.second == cf) || (r.first != TipoNullo && r.first != 2 && r.first != 3);
        });
    }

    DatabaseAzienda &m_db;
    ScrittoreCatalogo m_scrittore;
    ScrittoreCatalogo m_verifica{m_db, TabellaCodici, {QStringLiteral("Codice Articolo")}, 0};
    std::optional<std::pair<Tenuti, Prossimi>> m_solo; // the run alone on the table
};

// A whole catalogue loaded into a (nearly) empty item master on PostgreSQL: the indexes of the
// item, price and code tables that the run alone on them does not read (all but the unique
// ones, which find the rows by key) are taken away at its start and made again from their own
// definitions after its last block. Made once over every row, the search's trigram indexes and
// the descriptions' cost a fraction of their upkeep row by row. Taking an index away locks its
// table until the run ends: the other workstations wait to read the items meanwhile, as fits a
// first load of the catalogue, and the run knows every row the tables hold. A smaller file, a
// catalogue already holding more than a tenth as many items (or prices, or codes) as the file
// has lines, or tables another workstation is reading keep the indexes.
class IndiciDopoLeRighe
{
public:
    static constexpr qint64 BytePerRiga = 200; // a METEL line
    static constexpr qint64 RigheMinime = 2000;

    // Takes the indexes away when the run fits (a file of `byte` bytes, on PostgreSQL);
    // false on a database error.
    bool togli(DatabaseAzienda &db, qint64 byte, const QStringList &tabelle)
    {
        const qint64 righe = byte / BytePerRiga;
        if (db.dialetto().motore() != MotoreDb::Postgres || righe < RigheMinime)
            return true;
        const DialettoSql &d = db.dialetto();
        QStringList via, definizioni;
        for (const QString &tabella : tabelle) {
            Query conta(db);
            const qint64 tetto = righe / 10 + 1;
            if (!conta.esegui(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT ?) AS \"c\"")
                                  .arg(d.id(tabella)),
                              {tetto}))
                return false;
            if (!conta.next() || conta.valore(0).toLongLong() >= tetto)
                return true; // the catalogue is no longer empty: every index kept
            Query indici(db);
            if (!indici.esegui(QStringLiteral("SELECT quote_ident(\"c\".\"relname\"), "
                                              "pg_get_indexdef(\"i\".\"indexrelid\") FROM pg_index AS \"i\" JOIN "
                                              "pg_class AS \"c\" ON \"c\".\"oid\" = \"i\".\"indexrelid\" WHERE "
                                              "\"i\".\"indrelid\" = to_regclass(quote_ident(?)) AND NOT "
                                              "\"i\".\"indisunique\" ORDER BY 1"),
                               {DialettoPostgres::nomeFisico(tabella)}))
                return false;
            while (indici.next()) {
                via << QStringLiteral("DROP INDEX %1").arg(indici.valore(0).toString());
                definizioni << indici.valore(1).toString();
            }
        }
        if (via.isEmpty())
            return true;
        // Both tables locked at once or not at all: a workstation still reading them keeps the
        // run on its indexes rather than waiting for it (or failing on the wait).
        QStringList nomi;
        for (const QString &tabella : tabelle)
            nomi << d.id(tabella);
        if (!db.iniziaTransazione())
            return false;
        if (!db.eseguiTutti(
                {QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE NOWAIT").arg(nomi.join(QStringLiteral(", ")))})) {
            (void) db.annullaTransazione();
            db.azzeraErrore();
            return true;
        }
        if (!db.confermaTransazione() || !db.eseguiTutti(via))
            return false;
        m_definizioni = definizioni;
        m_soli = true;
        return true;
    }

    // Whether the run holds the tables alone until it ends (their indexes taken away).
    bool soli() const { return m_soli; }

    // Makes again the indexes taken away; false on a database error.
    bool rifai(DatabaseAzienda &db)
    {
        const QStringList definizioni = std::exchange(m_definizioni, {});
        return definizioni.isEmpty() || db.eseguiTutti(QStringList{MemoriaIndici} + definizioni);
    }

    // The indexes are made again with memory enough for the server to sort a whole catalogue's
    // rows in parallel (a server set with more keeps its own), until the run's transaction ends.
    static inline const QString MemoriaIndici = QStringLiteral(
        "SELECT set_config('maintenance_work_mem', '256MB', true) WHERE "
        "pg_size_bytes(current_setting('maintenance_work_mem')) < pg_size_bytes('256MB')");

private:
    QStringList m_definizioni;
    bool m_soli = false;
};

// PostgreSQL, a block of lines not alone on the tables: for each code, whether its item and
// its price in the list are held, in one read by the keys' indexes (two seeks a line). Only the
// rows not held then go to the inserts, and the prices held straight to their update: the
// inserts would otherwise seek each key again to find it held. The inserts still decide what
// they create, so a key another workstation adds meanwhile is found there as before.
std::optional<QList<std::pair<bool, bool>>> tenutiDelBlocco(DatabaseAzienda &db,
                                                            const QStringList &codici,
                                                            const QString &listino)
{
    const DialettoSql &d = db.dialetto();
    const QString codice = d.id(QStringLiteral("Codice Articolo"));
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT \"k\".\"n\", \"a\".%1 IS NOT NULL, \"p\".%1 IS NOT NULL FROM "
                                 "unnest(CAST(? AS citext[])) WITH ORDINALITY AS \"k\"(\"c\", \"n\") LEFT JOIN %2 AS "
                                 "\"a\" ON \"a\".%1 = \"k\".\"c\" LEFT JOIN %3 AS \"p\" ON \"p\".%1 = \"k\".\"c\" AND "
                                 "\"p\".%4 = ?")
                      .arg(codice, d.id(Articoli), d.id(Prezzi), d.id(QStringLiteral("Numero Listino"))),
                  {TrigrammiOrdinati::testoTesti(codici), listino}))
        return std::nullopt;
    QList<std::pair<bool, bool>> tenuti(codici.size(), {false, false});
    while (q.next()) {
        const qsizetype n = q.valore(0).toLongLong() - 1;
        if (n >= 0 && n < tenuti.size())
            tenuti[n] = {q.valore(1).toBool(), q.valore(2).toBool()};
    }
    return tenuti;
}

// A line read and checked, waiting for its block to be written.
struct RigaCatalogo
{
    int numero = 0;
    QString testo;
    RecordCatalogo r;
    QList<ScritturaChiave::Campo> articolo, prezzo;
    std::optional<CodiciCatalogo::Codice> codice; // the additional code the line adds
};

// What reading and checking a line gave, handed on in the file's order.
struct LineaLetta
{
    enum Tipo { Salta, SenzaCodice, Rifiutata, Prova, Pronta };
    Tipo tipo = Salta;
    int numero = 0;
    qint64 byteLetti = 0; // the file read up to the line's end
    QString riga;
    QString perche; // Rifiutata
    QString codice; // Prova: the item's code
    RigaCatalogo pronta;
};

// The file's lines read and checked on a thread of their own, some thousands ahead of the
// writing: the next block is ready while the server stores the last one. The reader and the
// checks (which touch no database) belong to the thread until the last line has been taken.
class LetturaAnticipata
{
public:
    using Esame = std::function<void(LineaLetta &)>; // fills in all but numero, byteLetti and riga

    LetturaAnticipata(LettoreRighe &lettore, Esame esame)
        : m_lettore(lettore)
        , m_esame(std::move(esame))
    {
        m_filo = std::thread([this] { leggi(); });
    }

    ~LetturaAnticipata() { ferma(); }
    LetturaAnticipata(const LetturaAnticipata &) = delete;
    LetturaAnticipata &operator=(const LetturaAnticipata &) = delete;

    // The next line; false past the last (the reader is then the caller's again).
    bool prossima(LineaLetta &l)
    {
        if (m_presa == m_correnti.size()) {
            m_correnti.clear();
            m_presa = 0;
            std::unique_lock lock(m_mutex);
            m_cambiato.wait(lock, [this] { return !m_pronte.empty() || m_finita; });
            if (m_pronte.empty()) {
                lock.unlock();
                ferma();
                return false;
            }
            m_correnti = std::move(m_pronte.front());
            m_pronte.pop_front();
            m_cambiato.notify_all();
        }
        l = std::move(m_correnti[m_presa++]);
        return true;
    }

private:
    static constexpr size_t Gruppo = 500;      // lines handed on together
    static constexpr size_t GruppiAvanti = 24; // read ahead at most

    void leggi()
    {
        std::vector<LineaLetta> gruppo;
        QString riga;
        while (!m_ferma.load() && m_lettore.leggi(riga)) {
            LineaLetta l;
            l.numero = m_lettore.numeroRiga();
            l.byteLetti = m_lettore.byteLetti();
            l.riga = riga;
            m_esame(l);
            gruppo.push_back(std::move(l));
            if (gruppo.size() >= Gruppo && !consegna(gruppo))
                break;
        }
        (void) consegna(gruppo);
        std::lock_guard lock(m_mutex);
        m_finita = true;
        m_cambiato.notify_all();
    }

    bool consegna(std::vector<LineaLetta> &gruppo)
    {
        if (gruppo.empty())
            return true;
        std::unique_lock lock(m_mutex);
        m_cambiato.wait(lock, [this] { return m_pronte.size() < GruppiAvanti || m_ferma.load(); });
        if (m_ferma.load())
            return false;
        m_pronte.push_back(std::move(gruppo));
        gruppo = {};
        m_cambiato.notify_all();
        return true;
    }

    void ferma()
    {
        {
            std::lock_guard lock(m_mutex);
            m_ferma = true;
            m_cambiato.notify_all();
        }
        if (m_filo.joinable())
            m_filo.join();
    }

    LettoreRighe &m_lettore;
    Esame m_esame;
    std::thread m_filo;
    std::mutex m_mutex;
    std::condition_variable m_cambiato;
    std::deque<std::vector<LineaLetta>> m_pronte;
    std::vector<LineaLetta> m_correnti;
    size_t m_presa = 0;
    std::atomic<bool> m_ferma{false};
    bool m_finita = false;
};

} // namespace

EsitoCatalogo ImportaCatalogo(DatabaseAzienda &db, const OpzioniCatalogo &o)
{
    EsitoCatalogo e;
    const QString listino = o.listino.trimmed();
    if (listino.isEmpty() || !RicercaChiave::esiste(db, QStringLiteral("Anagrafica Listini"), {listino})) {
        e.errore = db.ultimoErrore().presente() ? db.ultimoErrore().descrizione
                                                : QStringLiteral("CODICE LISTINO non in archivio.");
        return e;
    }
    QFile file(o.file);
    if (!file.open(QIODevice::ReadOnly)) {
        e.errore = QStringLiteral("File non trovato.");
        return e;
    }
    const qint64 totale = file.size();
    LettoreRighe lettore(file);

    std::optional<TransazioneAzienda> tr;
    IndiciDopoLeRighe indiciDopo;
    const bool conCodici = metelCompleto(o.formato) || o.formato == FormatoCatalogo::Rema;
    QStringList tabelleScritte{Articoli, Prezzi};
    if (conCodici)
        tabelleScritte << QStringLiteral("Codici Aggiuntivi");
    if (!o.prova) {
        tr.emplace(db);
        const QString blocco = db.dialetto().bloccoTransazione();
        Query b(db);
        // The search tables take the new items all at once at the end, not block by block.
        if (!tr->valida() || (!blocco.isEmpty() && !b.esegui(blocco, {BloccoImportCatalogo}))
            || !db.eseguiTutti(TrigrammiOrdinati::rimanda(db.dialetto(), Articoli))
            || !indiciDopo.togli(db, totale, tabelleScritte)) {
            e.errore = QStringLiteral("Errore nell'avvio dell'import: %1").arg(db.ultimoErrore().descrizione);
            return e;
        }
    }
    QString aliquota;
    if (o.formato == FormatoCatalogo::Lostrana && !o.codiceIva.trimmed().isEmpty()) {
        QString iva = o.codiceIva.trimmed();
        aliquota = GetAliquotaIva(db, iva);
    }
    ScrittoreCatalogo articoli(db, Articoli, {QStringLiteral("Codice Articolo")}, o.hWnd);
    ScrittoreCatalogo prezzi(db, Prezzi, {QStringLiteral("Codice Articolo"), QStringLiteral("Numero Listino")}, o.hWnd);
    CodiciCatalogo codici(db);
    ScrittoreCatalogo chiaveArticolo(db, Articoli, {QStringLiteral("Codice Articolo")}, o.hWnd);
    // Alone on the tables, the run writes the rows of new keys by COPY: a seek less for each
    // row of every unique index (on a case-blind key, as much again as writing the row).
    bool soli = indiciDopo.soli();
    if (soli
        && (!articoli.soloSullaTabella() || !prezzi.soloSullaTabella() || (conCodici && !codici.soloSullaTabella()))) {
        e.errore = QStringLiteral("Errore nell'avvio dell'import: %1").arg(db.ultimoErrore().descrizione);
        return e;
    }
    const auto nonSoli = [&]() {
        soli = false;
        articoli.nonSolo();
        prezzi.nonSolo();
        codici.nonSolo();
    };

    QElapsedTimer orologio;
    orologio.start();
    qint64 ultimoAvviso = -1000;
    const auto fallisci = [&](int numero, const QString &testo, const QString &perche) {
        e.rigaErrore = numero;
        e.errore = QStringLiteral("Errore alla riga %1 del file:\n%2\n\n%3\n\nL'import è stato annullato: nessun "
                                  "articolo, prezzo o codice è stato salvato.")
                       .arg(numero)
                       .arg(testo.left(200), perche);
        e.nuoviArticoli = e.nuoviPrezzi = e.prezziAggiornati = e.senzaCodice = 0;
        e.riuscito = false;
        return e;
    };

    // A block's items, then its prices, then its codes, each line's counts as if written alone.
    // When a block fails, its lines are written one at a time to find the line the database
    // refuses.
    QList<RigaCatalogo> blocco;
    blocco.reserve(RigheBlocco);
    const bool postgres = db.dialetto().motore() == MotoreDb::Postgres;
    const auto scrivi = [&](const QList<RigaCatalogo> &righe, int &fallita) {
        fallita = righe.first().numero;
        const quint64 fallitePrima = IstruzioniFallite();
        QList<QVariantList> chiavi;
        QList<QList<ScritturaChiave::Campo>> campi;
        for (const RigaCatalogo &l : righe) {
            chiavi << QVariantList{l.r.codice};
            campi << l.articolo;
        }
        std::optional<QList<std::pair<bool, bool>>> tenuti;
        if (postgres && !soli && righe.size() > 1) {
            QStringList codici;
            for (const RigaCatalogo &l : righe)
                codici << l.r.codice;
            tenuti = tenutiDelBlocco(db, codici, listino);
            if (!tenuti)
                return false;
        }
        // The rows whose item (or price) was not read as held go to the insert; the others are
        // held, as the insert would have found them.
        const auto inserisciNonTenuti = [&](ScrittoreCatalogo &scrittore, bool prezzo) -> std::optional<QList<bool>> {
            if (!tenuti)
                return scrittore.inserisci(chiavi, campi);
            QList<bool> esito(chiavi.size(), false);
            QList<QVariantList> altreChiavi;
            QList<QList<ScritturaChiave::Campo>> altriCampi;
            QList<qsizetype> altre;
            for (qsizetype k = 0; k < chiavi.size(); ++k) {
                if (prezzo ? tenuti->at(k).second : tenuti->at(k).first)
                    continue;
                altreChiavi << chiavi.at(k);
                altriCampi << campi.at(k);
                altre << k;
            }
            if (altre.isEmpty())
                return esito;
            const auto creati = scrittore.inserisci(altreChiavi, altriCampi);
            if (!creati)
                return std::nullopt;
            for (qsizetype j = 0; j < altre.size(); ++j)
                esito[altre.at(j)] = creati->at(j);
            return esito;
        };
        const auto creati = inserisciNonTenuti(articoli, false);
        if (!creati)
            return false;
        // The items held already (by the run too) overwritten together: a failure is sought line
        // by line.
        QList<QVariantList> daAggiornare;
        QList<QList<ScritturaChiave::Campo>> campiAggiornati;
        QList<int> numeri; // their lines
        qsizetype aggiornamentoFallito = -1;
        for (qsizetype k = 0; k < righe.size(); ++k) {
            if (creati->at(k)) {
                ++e.nuoviArticoli;
            } else if (o.sovrascriviArticoli) {
                daAggiornare << chiavi.at(k);
                campiAggiornati << righe.at(k).articolo;
                numeri << righe.at(k).numero;
            }
        }
        if (!articoli.aggiornaTutti(daAggiornare, campiAggiornati, aggiornamentoFallito))
            return fallita = aggiornamentoFallito >= 0 ? numeri.at(aggiornamentoFallito) : fallita, false;
        daAggiornare.clear();
        campiAggiornati.clear();
        numeri.clear();
        chiavi.clear();
        campi.clear();
        for (const RigaCatalogo &l : righe) {
            chiavi << QVariantList{l.r.codice, listino};
            campi << l.prezzo;
        }
        const auto nuovi = inserisciNonTenuti(prezzi, true);
        if (!nuovi)
            return false;
        QList<CodiciCatalogo::Codice> nuoviCodici;
        for (qsizetype k = 0; k < righe.size(); ++k) {
            const RigaCatalogo &l = righe.at(k);
            if (nuovi->at(k)) {
                ++e.nuoviPrezzi;
            } else if (o.sovrascriviPrezzi) {
                daAggiornare << chiavi.at(k);
                campiAggiornati << l.prezzo;
                numeri << l.numero;
                ++e.prezziAggiornati;
            } else {
                continue; // the price is kept, and no code is added for it
            }
            if (l.codice)
                nuoviCodici << *l.codice;
        }
        fallita = righe.first().numero;
        if (!prezzi.aggiornaTutti(daAggiornare, campiAggiornati, aggiornamentoFallito))
            return fallita = aggiornamentoFallito >= 0 ? numeri.at(aggiornamentoFallito) : fallita, false;
        if (!codici.aggiungi(nuoviCodici))
            return false;
        // A read inside the helpers that failed answered a default: the run stops all the same.
        return IstruzioniFallite() == fallitePrima;
    };
    // The planner's figures of the growing tables are renewed as they double: a statement
    // planned on the empty tables would read them whole for every block. Their keys' alone: the
    // run seeks rows by key only, and the figures of every column (texts compared without case)
    // cost seconds of the writing at a whole catalogue.
    const QString codice = QStringLiteral("Codice Articolo");
    QStringList statistiche = db.dialetto().aggiornaStatistiche(Articoli, {codice})
                              + db.dialetto().aggiornaStatistiche(Prezzi, {codice, QStringLiteral("Numero Listino")});
    // The additional codes are sought by item and by code for every block.
    if (conCodici)
        statistiche += db.dialetto().aggiornaStatistiche(QStringLiteral("Codici Aggiuntivi"),
                                                         {codice, QStringLiteral("Codice Aggiuntivo")});
    qint64 scritte = 0, prossimaStatistica = 1;
    // SQLite undoes a failed statement alone and keeps the transaction, and a failed run is
    // undone whole: a block needs no savepoint of its own there (keeping its pages for one cost
    // a third of the run). PostgreSQL's transaction is spoilt by a failed statement: each block
    // is a savepoint.
    const bool bloccoSalvato = !IstruzioneNativa::disponibile(db);
    const auto scriviBlocco = [&]() {
        if (blocco.isEmpty())
            return true;
        const EsitoCatalogo prima = e;
        int fallita = 0;
        if (bloccoSalvato && !db.iniziaTransazione())
            return fallisci(blocco.first().numero, blocco.first().testo, db.ultimoErrore().descrizione), false;
        bool scritto = scrivi(blocco, fallita);
        // A block refused by COPY (a key the server's comparison finds held after all, or a row
        // it refuses): written again the usual way, as is the rest of the run.
        if (!scritto && soli) {
            (void) db.annullaTransazione();
            db.azzeraErrore();
            nonSoli();
            e = prima;
            if (!db.iniziaTransazione())
                return fallisci(blocco.first().numero, blocco.first().testo, db.ultimoErrore().descrizione), false;
            scritto = scrivi(blocco, fallita);
        }
        if (scritto) {
            if (bloccoSalvato && !db.confermaTransazione())
                return fallisci(fallita, blocco.last().testo, db.ultimoErrore().descrizione), false;
            // Only rows added make the tables grow: a catalogue loaded again over itself renews
            // no figures.
            scritte += std::max(e.nuoviArticoli - prima.nuoviArticoli, e.nuoviPrezzi - prima.nuoviPrezzi);
            if (!statistiche.isEmpty() && scritte >= prossimaStatistica) {
                prossimaStatistica = scritte * 2;
                if (!db.eseguiTutti(statistiche))
                    return fallisci(blocco.last().numero, blocco.last().testo, db.ultimoErrore().descrizione), false;
            }
            blocco.clear();
            return true;
        }
        const ErroreDb errore = db.ultimoErrore();
        if (bloccoSalvato)
            (void) db.annullaTransazione();
        // The failed block's lines written again one at a time, from a savepoint, to find the line.
        if (blocco.size() > 1 && db.iniziaTransazione()) {
            for (const RigaCatalogo &l : blocco) {
                e = prima;
                if (!scrivi({l}, fallita)) {
                    const QString perche = db.ultimoErrore().presente() ? db.ultimoErrore().descrizione
                                                                        : errore.descrizione;
                    (void) db.annullaTransazione();
                    db.impostaErrore(errore);
                    return fallisci(l.numero, l.testo, perche), false;
                }
            }
            (void) db.annullaTransazione();
        }
        db.impostaErrore(errore);
        const auto l = std::find_if(blocco.cbegin(), blocco.cend(), [fallita](const RigaCatalogo &x) {
            return x.numero == fallita;
        });
        return fallisci(fallita, l != blocco.cend() ? l->testo : QString(), errore.descrizione), false;
    };

    // A trial reads a block's items and prices in one statement each, then counts each line as if
    // alone: nothing is written, so a code twice in the file counts twice.
    QStringList prova;
    int primaProva = 0;
    QString testoProva;
    const auto contaProva = [&]() {
        if (prova.isEmpty())
            return true;
        const auto articoliTrovati = articoli.esistenti(prova, {});
        const auto prezziTrovati = articoliTrovati ? prezzi.esistenti(prova, {listino}) : std::nullopt;
        if (!prezziTrovati) {
            fallisci(primaProva, testoProva, db.ultimoErrore().descrizione);
            return false;
        }
        for (const QString &codice : std::as_const(prova)) {
            const QString k = ScrittoreCatalogo::confrontabile({codice});
            if (!articoliTrovati->contains(k))
                ++e.nuoviArticoli;
            if (!prezziTrovati->contains(k))
                ++e.nuoviPrezzi;
            else if (o.sovrascriviPrezzi)
                ++e.prezziAggiornati;
        }
        prova.clear();
        return true;
    };

    // Each line read and checked as the window would, on the reading thread: the checks touch
    // no database, and use verifiers of their own.
    ScrittoreCatalogo verificaArticoli(db, Articoli, {QStringLiteral("Codice Articolo")}, o.hWnd);
    ScrittoreCatalogo verificaPrezzi(db,
                                     Prezzi,
                                     {QStringLiteral("Codice Articolo"), QStringLiteral("Numero Listino")},
                                     o.hWnd);
    CodiciCatalogo verificaCodici(db);
    const auto esamina = [&](LineaLetta &x) {
        const QString &riga = x.riga;
        const auto rifiuta = [&x](const QString &perche) {
            x.tipo = LineaLetta::Rifiutata;
            x.perche = perche;
        };
        const auto letto = LeggiRecordCatalogo(riga, x.numero, o);
        if (!letto || !letto->daImportare)
            return;
        const RecordCatalogo &r = *letto;
        if (r.codice.isEmpty()) {
            x.tipo = LineaLetta::SenzaCodice;
            return;
        }
        if (!r.rifiuto.isEmpty())
            return rifiuta(r.rifiuto);
        if (!std::isfinite(r.prezzo) || !std::isfinite(r.costo) || std::abs(r.prezzo) > MassimoImporto
            || std::abs(r.costo) > MassimoImporto)
            return rifiuta(QStringLiteral("Il prezzo letto non è un importo ammesso."));
        if (r.prezzo < 0 || r.costo < 0)
            return rifiuta(QStringLiteral("Il prezzo letto è negativo."));
        // The bookshop archive's code is the company's item code: as the delivery files, one
        // longer is refused, never cut into another item's code.
        if (o.formato == FormatoCatalogo::Lostrana && r.codice.size() > lunghezzaCodiceAzienda(o))
            return rifiuta(QStringLiteral("Il codice articolo '%1' ha %2 caratteri, i codici articolo dell'azienda "
                                          "ne hanno al massimo %3.")
                               .arg(r.codice)
                               .arg(r.codice.size())
                               .arg(lunghezzaCodiceAzienda(o)));
        if (const ErroreDb rifiuto = chiaveArticolo.verifica(
                {ScritturaChiave::Campo{QStringLiteral("Codice Articolo"), r.codice}}))
            return rifiuta(rifiuto.descrizione);
        if (o.prova) {
            x.tipo = LineaLetta::Prova;
            x.codice = r.codice;
            return;
        }
        RigaCatalogo l{x.numero, riga.left(200), r, colonneArticolo(r, o, aliquota), colonnePrezzo(r, o), {}};
        if (metelCompleto(o.formato) && NumeriCatalogo::ConDecimaliImpliciti(r.ean, 0) != 0)
            l.codice = CodiciCatalogo::Codice{r.ean, r.codice, QString(), 5};
        else if (o.formato == FormatoCatalogo::Rema)
            l.codice = CodiciCatalogo::Codice{r.codiceFornitore, r.codice, o.fornitore.trimmed(), 2};
        for (const ErroreDb &rifiuto : {verificaArticoli.verifica(l.articolo),
                                        verificaPrezzi.verifica(l.prezzo),
                                        l.codice ? verificaCodici.verifica(*l.codice) : ErroreDb{}})
            if (rifiuto)
                return rifiuta(rifiuto.descrizione);
        x.tipo = LineaLetta::Pronta;
        x.pronta = std::move(l);
    };

    {
        LetturaAnticipata lettura(lettore, esamina);
        LineaLetta x;
        while (lettura.prossima(x)) {
            if (o.avanzamento && orologio.elapsed() - ultimoAvviso >= 100) {
                ultimoAvviso = orologio.elapsed();
                if (!o.avanzamento(x.byteLetti, totale, x.numero, x.riga)) {
                    e = {};
                    e.annullato = true;
                    return e;
                }
            }
            switch (x.tipo) {
            case LineaLetta::Salta:
                continue;
            case LineaLetta::SenzaCodice:
                ++e.senzaCodice;
                continue;
            case LineaLetta::Rifiutata:
                return fallisci(x.numero, x.riga, x.perche);
            case LineaLetta::Prova:
                if (prova.isEmpty()) {
                    primaProva = x.numero;
                    testoProva = x.riga.left(200);
                }
                prova << x.codice;
                if (prova.size() >= RigheBlocco && !contaProva())
                    return e;
                continue;
            case LineaLetta::Pronta:
                blocco << std::move(x.pronta);
                if (blocco.size() >= (soli       ? RigheBloccoSoli
                                      : postgres ? RigheBloccoPostgres
                                                 : RigheBlocco)
                    && !scriviBlocco())
                    return e;
                continue;
            }
        }
    }
    if (lettore.errore().isEmpty() && (!scriviBlocco() || !contaProva()))
        return e;
    if (!lettore.errore().isEmpty()) {
        e.rigaErrore = lettore.rigaErrore();
        e.errore = lettore.errore()
                   + QStringLiteral(
                       "\n\nL'import è stato annullato: nessun articolo, prezzo o codice è stato salvato.");
        e.nuoviArticoli = e.nuoviPrezzi = e.prezziAggiornati = e.senzaCodice = 0;
        return e;
    }
    if (o.avanzamento)
        (void) o.avanzamento(totale, totale, lettore.numeroRiga(), QString());
    if (tr
        && (!indiciDopo.rifai(db) || !TrigrammiOrdinati::completa(db, Articoli, indiciDopo.soli()) || !tr->commit())) {
        e.errore = QStringLiteral("Errore nel salvataggio dell'import: %1\n\nNessun articolo, prezzo o codice è stato "
                                  "salvato.")
                       .arg(db.ultimoErrore().descrizione);
        e.nuoviArticoli = e.nuoviPrezzi = e.prezziAggiornati = e.senzaCodice = 0;
        return e;
    }
    e.riuscito = true;
    return e;
}
