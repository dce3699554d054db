#include "rules/ProgressiviMagazzino.h"

#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/RecordCondivisi.h"
#include "core/Sessione.h"
#include "core/db/AggiornamentoPostgres.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/CopiaPostgres.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/IstruzioneNativa.h"
#include "core/db/IstruzionePostgres.h"
#include "core/db/PianoPostgres.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheArticoli.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RigaLetta.h"
#include "rules/IstruzioniPreparate.h"
#include "rules/LottiMagazzino.h"

#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

using C = CausaleMagazzino;

const QStringList &TotaliMagazzino::colonne()
{
    static const QStringList c = {
        QStringLiteral("Quantità Giacenza Iniziale"),
        QStringLiteral("Valore Giacenza Iniziale"),
        QStringLiteral("Quantità Carichi"),
        QStringLiteral("Quantità altri Carichi"),
        QStringLiteral("Valore Carichi"),
        QStringLiteral("Quantità Scarichi"),
        QStringLiteral("Quantità altri Scarichi"),
        QStringLiteral("Valore Scarichi"),
        QStringLiteral("Quantità Impegnato"),
        QStringLiteral("Valore Impegnato"),
        QStringLiteral("Quantità Ordinato"),
        QStringLiteral("Valore Ordinato"),
        QStringLiteral("Data Ultimo Acquisto"),
        QStringLiteral("Data Ultima Vendita"),
    };
    return c;
}

double TotaliMagazzino::esistenza() const
{
    return valore(0) + valore(2) + valore(3) - valore(5) - valore(6);
}

double TotaliMagazzino::disponibilita() const
{
    return esistenza() + valore(10) - valore(8);
}

const QStringList &AcquistiArticolo::colonne()
{
    static const QStringList c = {
        QStringLiteral("Tot fiscale qta car"),
        QStringLiteral("Tot fiscale val car"),
        QStringLiteral("Data Ultimo Acquisto"),
        QStringLiteral("Ultimo Costo Acquisto"),
        QStringLiteral("Penultimo costo acquisto"),
        QStringLiteral("Codice Fornitore 1"),
        QStringLiteral("Codice Fornitore 2"),
        QStringLiteral("Codice Fornitore 3"),
        QStringLiteral("Codice Fornitore 4"),
        QStringLiteral("Data Ultimo Acquisto 1"),
        QStringLiteral("Data Ultimo Acquisto 2"),
        QStringLiteral("Data Ultimo Acquisto 3"),
        QStringLiteral("Data Ultimo Acquisto 4"),
        QStringLiteral("Importo Ultimo Acquisto 1"),
        QStringLiteral("Importo Ultimo Acquisto 2"),
        QStringLiteral("Importo Ultimo Acquisto 3"),
        QStringLiteral("Importo Ultimo Acquisto 4"),
    };
    return c;
}

namespace {

// Stock row totals and the operator that drives each; true where the operand is the value.
constexpr std::array<C::Operatore, TotaliMagazzino::NumeroTotali> OperatoreDelTotale = {
    C::GiacenzaIniziale,
    C::ValoreGiacenzaIniziale,
    C::Carichi,
    C::AltriCarichi,
    C::ValoreCarichi,
    C::Scarichi,
    C::AltriScarichi,
    C::ValoreScarichi,
    C::Impegnato,
    C::ValoreImpegnato,
    C::Ordinato,
    C::ValoreOrdinato,
};
constexpr std::array<bool, TotaliMagazzino::NumeroTotali> TotaleDiValore
    = {false, true, false, false, true, false, false, true, false, true, false, true};

void applicaNumero(QChar op, double operando, std::optional<double> &totale)
{
    switch (op.unicode()) {
    case '+':
        totale = totale.value_or(0) + operando;
        break;
    case '-':
        totale = totale.value_or(0) - operando;
        break;
    case '=':
        totale = operando;
        break;
    case '0':
        totale = 0.0;
        break;
    default:
        break;
    }
}

void applicaData(QChar op, const QDate &data, QDate &stored)
{
    if (op == QLatin1Char('0'))
        stored = QDate();
    else if (op == QLatin1Char('=') && (!stored.isValid() || data > stored))
        stored = data;
}

QVariant nullDouble()
{
    return QVariant(QMetaType::fromType<double>());
}

QVariant numeroODNull(const std::optional<double> &v)
{
    return v ? QVariant(*v) : nullDouble();
}

QVariant dataODNull(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

std::optional<double> numeroOpzionale(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

QString elenco(const QStringList &colonne)
{
    QStringList c;
    for (const auto &n : colonne)
        c << QLatin1Char('"') + n + QLatin1Char('"');
    return c.join(QStringLiteral(", "));
}

QString assegnazioni(const QStringList &colonne)
{
    QStringList c;
    for (const auto &n : colonne)
        c << QLatin1Char('"') + n + QStringLiteral("\" = ?");
    return c.join(QStringLiteral(", "));
}

void erroreMovimenta(DatabaseAzienda &db)
{
    const ErroreDb &e = db.ultimoErrore();
    avvisi().beep();
    mostraAvviso(QStringLiteral("Errore non gestito.\rCodice errore %1: %2").arg(e.numero).arg(e.descrizione),
                 QStringLiteral("Funzione Movimenta Magazzino"));
}

// Set while ApplicaRigheAProgressivi has checked its rows: the rows it hands on one at a time
// read the hold no more.
thread_local const DatabaseAzienda *t_cambioEsercizioVerificato = nullptr;

enum class CambioEsercizio { Libero, Rifiutato, Errore };

// A write dated up to the closing date of a year-end closing another live program is running
// would commit behind the closing's reads: refused, with the message shown. The work tables of
// a recalculation are nobody else's.
CambioEsercizio verificaCambioEsercizio(DatabaseAzienda &db, const QDate &data, const DestinazioneProgressivi &dove)
{
    if (dove.lavoro || !data.isValid() || t_cambioEsercizioVerificato == &db)
        return CambioEsercizio::Libero;
    const quint64 fallite = IstruzioniFallite();
    // The caller's queue may have taken the lock and read the hold already, in this transaction.
    std::optional<QString> tenuta = dove.letturaInFila ? dove.letturaInFila->tenuta() : std::nullopt;
    if (!tenuta) {
        // Shared: many writers at once, but the closing's hold waits for them to commit.
        if (db.motore() == MotoreDb::Postgres
            && !db.esegui(QStringLiteral("SELECT pg_advisory_xact_lock_shared(?)"), {BloccoCambioEsercizio}))
            return CambioEsercizio::Errore;
        tenuta = LeggiRiferimento(db, NomeTenutaCambioEsercizio());
    }
    const TitolareTenuta chi(*tenuta);
    if (IstruzioniFallite() != fallite)
        return CambioEsercizio::Errore;
    if (chi.libera() || !chi.altrui(TitolareTenuta::corrente(Sessione::corrente().IdPostazione)))
        return CambioEsercizio::Libero;
    const auto abbandonata = TenutaAbbandonata(db, chi);
    if (!abbandonata)
        return CambioEsercizio::Errore;
    if (*abbandonata)
        return CambioEsercizio::Libero;
    const QDate fine = QDate::fromString(LeggiRiferimento(db, NomeDataCambioEsercizio()).trimmed(), Qt::ISODate);
    if (IstruzioniFallite() != fallite)
        return CambioEsercizio::Errore;
    // A hold without its date (taken by an older program): every date is in its period.
    if (fine.isValid() && data > fine)
        return CambioEsercizio::Libero;
    avvisi().beep();
    mostraAvviso(fine.isValid() ? QStringLiteral("Cambio esercizio di magazzino in corso sulla postazione %1: "
                                                 "impossibile registrare movimenti con data fino al %2.")
                                      .arg(chi.postazione, fine.toString(QStringLiteral("dd/MM/yyyy")))
                                : QStringLiteral("Cambio esercizio di magazzino in corso sulla postazione %1: "
                                                 "impossibile registrare movimenti.")
                                      .arg(chi.postazione),
                 QStringLiteral("Funzione Movimenta Magazzino"));
    return CambioEsercizio::Rifiutato;
}

// True when the write may go on; a refusal or a failed read has been told to the user.
bool cambioEsercizioLibero(DatabaseAzienda &db, const QDate &data, const DestinazioneProgressivi &dove)
{
    switch (verificaCambioEsercizio(db, data, dove)) {
    case CambioEsercizio::Libero:
        return true;
    case CambioEsercizio::Rifiutato:
        return false;
    case CambioEsercizio::Errore:
        break;
    }
    erroreMovimenta(db);
    return false;
}

// The closing's hold read once for a block of rows: the earliest date stands for all (a row
// without a date is today's).
bool cambioEsercizioLiberoPerRighe(DatabaseAzienda &db,
                                   const std::vector<const RigaMagazzino *> &righe,
                                   const DestinazioneProgressivi &dove)
{
    QDate primaData;
    for (const RigaMagazzino *r : righe) {
        const QDate d = r->dataRegistrazione.isValid() ? r->dataRegistrazione : QDate::currentDate();
        if (!primaData.isValid() || d < primaData)
            primaData = d;
    }
    return cambioEsercizioLibero(db, primaData, dove);
}

// Key columns are never Null: an empty code is stored as the empty text.
QString nonNullo(const QString &s)
{
    return s.isNull() ? QString(QLatin1String("")) : s;
}

double arrotondaImporto(double v)
{
    const int decimali = Sessione::corrente().azienda.DecimaliImporti;
    // A total beyond the currency's range keeps its value, rounded as a number, never 0.
    const auto controllato = Valuta::daDoubleControllato(v);
    if (!controllato)
        return std::isfinite(v) ? ArrotondaMezzoSu(v, decimali) : 0;
    const Valuta x = *controllato;
    if (decimali < 0)
        return ArrotondaMezzoSu(x.toDouble(), decimali);
    if (decimali >= 4)
        return x.toDouble();
    // The amount is exact in ten-thousandths: half away from zero in whole units, as the
    // general rounding does on the same decimal value, without going through text.
    std::int64_t passo = 1;
    for (int i = decimali; i < 4; ++i)
        passo *= 10;
    const std::int64_t g = x.grezzo();
    const std::int64_t resto = g % passo;
    std::int64_t base = g - resto;
    if (2 * (resto < 0 ? -resto : resto) >= passo)
        base += g < 0 ? -passo : passo;
    return Valuta::daGrezzo(base).toDouble();
}

} // namespace

std::optional<OperandiMovimento> PreparaOperandi(const QString &articolo,
                                                 double quantita,
                                                 double moltiplicatore,
                                                 double importo,
                                                 double cambio,
                                                 bool storno,
                                                 const QDate &data,
                                                 const QString &controparte)
{
    if (!ArticoloMovimentabile(articolo))
        return std::nullopt;
    auto m = PreparaOperandiRiga(quantita, moltiplicatore, importo, cambio, storno, data);
    if (m)
        m->controparte = controparte;
    return m;
}

bool ArticoloMovimentabile(QStringView articolo)
{
    const QStringView codice = articolo.trimmed();
    return !codice.isEmpty() && codice.compare(QLatin1String("-D"), Qt::CaseInsensitive) != 0;
}

std::optional<OperandiMovimento> PreparaOperandiRiga(
    double quantita, double moltiplicatore, double importo, double cambio, bool storno, const QDate &data)
{
    if (quantita == 0)
        return std::nullopt;
    if (cambio == 0)
        cambio = 1;
    OperandiMovimento m;
    m.importo = arrotondaImporto(importo / cambio);
    m.quantita = moltiplicatore != 0 ? quantita / moltiplicatore : quantita;
    if (storno) {
        m.importo = -m.importo;
        m.quantita = -m.quantita;
    }
    m.data = data.isValid() ? data : QDate::currentDate();
    return m;
}

void ApplicaOperatoriTotali(const CausaleMagazzino &c, const OperandiMovimento &m, bool guardia, TotaliMagazzino &t)
{
    for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i)
        applicaNumero(c.op(OperatoreDelTotale[i]), TotaleDiValore[i] ? m.importo : m.quantita, t.totali[i]);
    if (!guardia)
        applicaData(c.op(C::DataUltimoAcquisto), m.data, t.dataUltimoAcquisto);
    applicaData(c.op(C::DataUltimaVendita), m.data, t.dataUltimaVendita);
}

void ApplicaOperatoriArticolo(const CausaleMagazzino &c, const OperandiMovimento &m, AcquistiArticolo &a)
{
    applicaNumero(c.op(C::QtaFiscaleCarichi), m.quantita, a.fiscaleQta);
    applicaNumero(c.op(C::ValoreFiscaleCarichi), m.importo, a.fiscaleValore);

    int slot = -1;
    for (int i = 0; i < 4; ++i)
        if (a.fornitori[i] == m.controparte) {
            slot = i;
            break;
        }

    const QChar da = c.op(C::DataUltimoAcquisto);
    if (da == QLatin1Char('0')) {
        a.dataUltimoAcquisto = QDate();
        if (slot >= 0)
            a.dateFornitore[slot] = QDate();
    } else if (da == QLatin1Char('=')) {
        if (!a.dataUltimoAcquisto.isValid() || m.data > a.dataUltimoAcquisto)
            a.dataUltimoAcquisto = m.data;
        if (slot >= 0)
            a.dateFornitore[slot] = m.data;
    }

    const QChar ca = c.op(C::UltimoCostoAcquisto);
    if (ca == QLatin1Char('0') || ca == QLatin1Char('='))
        a.costoToccato = true;
    if (ca == QLatin1Char('0')) {
        a.penultimoCosto = a.ultimoCosto;
        a.ultimoCosto = 0;
        if (slot >= 0)
            a.importiFornitore[slot] = 0;
    } else if (ca == QLatin1Char('=')) {
        const double costo = ArrotondaMezzoSu(m.importo / m.quantita,
                                              Sessione::corrente().azienda.DecimaliPrezziValutaConto);
        a.penultimoCosto = a.ultimoCosto;
        a.ultimoCosto = costo;
        if (slot >= 0)
            a.importiFornitore[slot] = costo;
    }
}

namespace {

struct TabelleProgressivi
{
    QString contabile;
    QString articoli;
    QString chiaveContabile; // extra key condition, ClientName in the work copies
};

TabelleProgressivi tabelle(bool lavoro)
{
    if (lavoro)
        return {QStringLiteral("Contabile Articoli Bak"),
                QStringLiteral("Anagrafica Articoli Bak"),
                QStringLiteral("\"ClientName\" = ? AND ")};
    return {QStringLiteral("Contabile Articoli"), QStringLiteral("Anagrafica Articoli"), QString()};
}

QVariantList chiave(const DestinazioneProgressivi &dove, const QVariantList &resto)
{
    QVariantList v;
    if (dove.lavoro)
        v << dove.postazione.trimmed();
    v << resto;
    return v;
}

// The rows are stamped with the token of the window whose movement this is: a second write of
// one row in the transaction is that window's own too, not another's change. A stamp the
// transaction declared already (the window's own writer) stays.
bool dichiaraScrittore(DatabaseAzienda &db, const DestinazioneProgressivi &dove)
{
    if (dove.lavoro || !dove.token || db.marcaPropriaDichiarata())
        return true;
    return db.dichiaraMarcaPropria(*dove.token, Sessione::corrente().IdPostazione);
}

// The texts of the statements below for a table pair, `blocco` the dialect's row lock.
QString testoLeggiTotali(const TabelleProgressivi &t, const QString &blocco)
{
    return QStringLiteral("SELECT %1 FROM \"%2\" WHERE %3\"Deposito\" = ? AND \"Codice Articolo\" = ? AND "
                          "\"Lotto\" = ?%4")
        .arg(elenco(TotaliMagazzino::colonne()), t.contabile, t.chiaveContabile, blocco);
}

QStringList colonneScritteTotali(bool marca)
{
    QStringList col = TotaliMagazzino::colonne();
    if (marca)
        col << QStringLiteral("hWnd") << QStringLiteral("ClientName");
    return col;
}

QString testoScriviTotali(const TabelleProgressivi &t, bool marca)
{
    return QStringLiteral("UPDATE \"%1\" SET %2 WHERE %3\"Deposito\" = ? AND \"Codice Articolo\" = ? AND \"Lotto\" = ?")
        .arg(t.contabile, assegnazioni(colonneScritteTotali(marca)), t.chiaveContabile);
}

QString testoLeggiArticolo(const TabelleProgressivi &t, const QString &blocco)
{
    return QStringLiteral("SELECT %1 FROM \"%2\" WHERE %3\"Codice Articolo\" = ?%4")
        .arg(elenco(AcquistiArticolo::colonne()), t.articoli, t.chiaveContabile, blocco);
}

QString testoScriviArticolo(const TabelleProgressivi &t, bool marca)
{
    QStringList col = AcquistiArticolo::colonne();
    // The supplier codes are only read.
    for (int i = 0; i < 4; ++i)
        col.removeAt(5);
    if (marca)
        col << QStringLiteral("hWnd") << QStringLiteral("ClientName");
    return QStringLiteral("UPDATE \"%1\" SET %2 WHERE %3\"Codice Articolo\" = ?")
        .arg(t.articoli, assegnazioni(col), t.chiaveContabile);
}

// On the embedded engine the same four statements run for every movement row straight on its
// connection, kept with it and bound by position: through Qt's driver each value costs a
// QVariant both ways, and each run rebuilt its text to find the statement. The engine locks
// the whole file, so its texts carry no row lock.
struct TestiNativi
{
    QString leggiTotali, leggiArticolo;
    QString scriviTotali[2], scriviArticolo[2]; // without, with the window stamp
};

const TestiNativi &testiNativi(bool lavoro)
{
    const auto crea = [](bool l) {
        const auto t = tabelle(l);
        return TestiNativi{testoLeggiTotali(t, {}),
                           testoLeggiArticolo(t, {}),
                           {testoScriviTotali(t, false), testoScriviTotali(t, true)},
                           {testoScriviArticolo(t, false), testoScriviArticolo(t, true)}};
    };
    static const TestiNativi testi[2] = {crea(false), crea(true)};
    return testi[lavoro ? 1 : 0];
}

// A kept native statement, reset when let go so that the next row finds it free.
class Nativa
{
public:
    Nativa(DatabaseAzienda &db, const QString &sql)
        : m_q(GuastoDiProvaNativo(db, sql) ? nullptr : IstruzioneNativaConservata(db, sql))
    {}
    ~Nativa()
    {
        if (m_q)
            m_q->reset();
    }
    Nativa(const Nativa &) = delete;
    Nativa &operator=(const Nativa &) = delete;
    explicit operator bool() const { return m_q != nullptr; }
    IstruzioneNativa &operator*() const { return *m_q; }
    IstruzioneNativa *operator->() const { return m_q.get(); }

private:
    std::shared_ptr<IstruzioneNativa> m_q;
};

// Values read and bound as Qt's driver reads and binds them for the same row.
std::optional<double> numeroOpzionale(const IstruzioneNativa &q, int c)
{
    switch (q.tipo(c)) {
    case IstruzioneNativa::TipoNullo:
        return std::nullopt;
    case IstruzioneNativa::TipoIntero:
        return double(q.intero(c));
    case IstruzioneNativa::TipoDecimale:
        return q.numero(c);
    default:
        return q.valore(c).toDouble();
    }
}

QDate giornoNativo(const IstruzioneNativa &q, int c)
{
    return q.nullo(c) ? QDate() : GiornoDaDb(q.valore(c));
}

QString testoNativo(const IstruzioneNativa &q, int c)
{
    if (q.tipo(c) == IstruzioneNativa::TipoTesto || q.nullo(c))
        return q.testo(c);
    return q.valore(c).toString();
}

void legaNumero(IstruzioneNativa &q, int i, const std::optional<double> &v)
{
    if (v)
        q.bindNumero(i, *v);
    else
        q.bindNullo(i);
}

void legaData(IstruzioneNativa &q, int i, const QDate &d)
{
    if (d.isValid())
        q.bindValore(i, QVariant(d));
    else
        q.bindNullo(i);
}

// The work copies' workstation first, as chiave() gives it; the next position.
int legaPostazione(IstruzioneNativa &q, const DestinazioneProgressivi &dove, int i)
{
    if (dove.lavoro)
        q.bindTesto(i++, dove.postazione.trimmed());
    return i;
}

// The stamp of the window writing, then the work copies' workstation, as the UPDATEs name them.
int legaMarcaEPostazione(IstruzioneNativa &q, const DestinazioneProgressivi &dove, bool marca, int i)
{
    if (marca) {
        q.bindIntero(i++, *dove.token);
        q.bindTesto(i++, Sessione::corrente().IdPostazione);
    }
    return legaPostazione(q, dove, i);
}

// The stock row read natively: nullopt on a database error, an empty TotaliLetti when missing.
struct TotaliLetti
{
    bool trovata = false;
    TotaliMagazzino totali;
};

std::optional<TotaliLetti> leggiTotaliNativi(DatabaseAzienda &db,
                                             const DestinazioneProgressivi &dove,
                                             const QString &deposito,
                                             const QString &articolo,
                                             const QString &lotto)
{
    Nativa q(db, testiNativi(dove.lavoro).leggiTotali);
    if (!q)
        return std::nullopt;
    int i = legaPostazione(*q, dove, 0);
    q->bindTesto(i++, deposito);
    q->bindTesto(i++, articolo);
    q->bindTesto(i, lotto);
    TotaliLetti r;
    if (q->passo()) {
        for (int c = 0; c < TotaliMagazzino::NumeroTotali; ++c)
            r.totali.totali[c] = numeroOpzionale(*q, c);
        r.totali.dataUltimoAcquisto = giornoNativo(*q, 12);
        r.totali.dataUltimaVendita = giornoNativo(*q, 13);
        r.trovata = true;
    } else if (q->fallita()) {
        return std::nullopt;
    }
    return r;
}

// Reads the stock row under a lock, adding it first when missing. nullopt on a database error.
std::optional<TotaliMagazzino> leggiTotali(DatabaseAzienda &db,
                                           const DestinazioneProgressivi &dove,
                                           const QString &deposito,
                                           const QString &articolo,
                                           const QString &lotto,
                                           const QString &descrizione)
{
    const auto t = tabelle(dove.lavoro);
    const bool nativa = IstruzioneNativa::disponibile(db);
    const QString sel = nativa ? QString() : testoLeggiTotali(t, db.dialetto().perAggiornamento());
    const QVariantList k = nativa ? QVariantList() : chiave(dove, {deposito, articolo, lotto});
    for (int tentativo = 0; tentativo < 2; ++tentativo) {
        if (nativa) {
            const auto letti = leggiTotaliNativi(db, dove, deposito, articolo, lotto);
            if (!letti)
                return std::nullopt;
            if (letti->trovata)
                return letti->totali;
        } else {
            Query &q = istruzionePreparata(db, sel);
            if (!eseguiPreparata(db, q, k))
                return std::nullopt;
            if (q.next()) {
                TotaliMagazzino r;
                for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i)
                    r.totali[i] = numeroOpzionale(q.valore(i));
                r.dataUltimoAcquisto = GiornoDaDb(q.valore(12));
                r.dataUltimaVendita = GiornoDaDb(q.valore(13));
                q.qt().finish();
                return r;
            }
            q.qt().finish();
        }
        if (tentativo == 1)
            break;
        // Another writer may add the same row at the same moment: the insert then does nothing.
        const QString ins = dove.lavoro
                                ? QStringLiteral(
                                      "INSERT INTO \"%1\" (\"ClientName\", \"Deposito\", \"Codice Articolo\", "
                                      "\"Lotto\", \"Descrizione Articolo\") VALUES (?, ?, ?, ?, ?) "
                                      "ON CONFLICT DO NOTHING")
                                      .arg(t.contabile)
                                : QStringLiteral("INSERT INTO \"%1\" (\"Deposito\", \"Codice Articolo\", \"Lotto\", "
                                                 "\"Descrizione Articolo\") VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING")
                                      .arg(t.contabile);
        Query &qi = istruzionePreparata(db, ins);
        if (!eseguiPreparata(db, qi, chiave(dove, {deposito, articolo, lotto, descrizione})))
            return std::nullopt;
    }
    db.impostaErrore({ErroreDb::ErroreGenerico, QStringLiteral("stock row not found after adding it")});
    return std::nullopt;
}

bool scriviTotali(DatabaseAzienda &db,
                  const DestinazioneProgressivi &dove,
                  const QString &deposito,
                  const QString &articolo,
                  const QString &lotto,
                  const TotaliMagazzino &r)
{
    const bool marca = !dove.lavoro && dove.token;
    if (IstruzioneNativa::disponibile(db)) {
        Nativa q(db, testiNativi(dove.lavoro).scriviTotali[marca ? 1 : 0]);
        if (!q)
            return false;
        int i = 0;
        for (const auto &x : r.totali)
            legaNumero(*q, i++, x);
        legaData(*q, i++, r.dataUltimoAcquisto);
        legaData(*q, i++, r.dataUltimaVendita);
        i = legaMarcaEPostazione(*q, dove, marca, i);
        q->bindTesto(i++, deposito);
        q->bindTesto(i++, articolo);
        q->bindTesto(i, lotto);
        return q->esegui();
    }
    QVariantList v;
    for (const auto &x : r.totali)
        v << numeroODNull(x);
    v << dataODNull(r.dataUltimoAcquisto) << dataODNull(r.dataUltimaVendita);
    if (marca)
        v << *dove.token << Sessione::corrente().IdPostazione;
    if (dove.lavoro)
        v << dove.postazione.trimmed();
    v << deposito << articolo << lotto;
    return eseguiPreparata(db, istruzionePreparata(db, testoScriviTotali(tabelle(dove.lavoro), marca)), v);
}

// The columns of AcquistiArticolo::colonne() from column `da` on.
template<class Q>
AcquistiArticolo acquistiDaQuery(const Q &q, int da = 0)
{
    AcquistiArticolo a;
    a.fiscaleQta = numeroOpzionale(q.valore(da));
    a.fiscaleValore = numeroOpzionale(q.valore(da + 1));
    a.dataUltimoAcquisto = GiornoDaDb(q.valore(da + 2));
    a.ultimoCosto = q.valore(da + 3).toDouble();
    a.penultimoCosto = q.valore(da + 4).toDouble();
    for (int i = 0; i < 4; ++i) {
        a.fornitori[i] = q.valore(da + 5 + i).toString();
        a.dateFornitore[i] = GiornoDaDb(q.valore(da + 9 + i));
        a.importiFornitore[i] = q.valore(da + 13 + i).toDouble();
    }
    return a;
}

AcquistiArticolo acquistiNativi(const IstruzioneNativa &q)
{
    AcquistiArticolo a;
    a.fiscaleQta = numeroOpzionale(q, 0);
    a.fiscaleValore = numeroOpzionale(q, 1);
    a.dataUltimoAcquisto = giornoNativo(q, 2);
    a.ultimoCosto = numeroOpzionale(q, 3).value_or(0);
    a.penultimoCosto = numeroOpzionale(q, 4).value_or(0);
    for (int i = 0; i < 4; ++i) {
        a.fornitori[i] = testoNativo(q, 5 + i);
        a.dateFornitore[i] = giornoNativo(q, 9 + i);
        a.importiFornitore[i] = numeroOpzionale(q, 13 + i).value_or(0);
    }
    return a;
}

QString descrizioneNuovoArticolo(const QString &codice, const QString &descrizione)
{
    const QString c = codice.trimmed().toUpper();
    if (c == QLatin1String("-M"))
        return QStringLiteral("Articolo fuori magazzino");
    if (c == QLatin1String("-F"))
        return QStringLiteral("Articolo calcolato a forfait");
    return descrizione;
}

// Reads the item under a lock; a missing item is announced and added with minimal data.
std::optional<AcquistiArticolo> leggiArticolo(DatabaseAzienda &db,
                                              const DestinazioneProgressivi &dove,
                                              const QString &articolo,
                                              const QString &descrizione)
{
    const auto t = tabelle(dove.lavoro);
    const bool nativa = IstruzioneNativa::disponibile(db);
    const QString sel = nativa ? QString() : testoLeggiArticolo(t, db.dialetto().perAggiornamento());
    const QVariantList k = nativa ? QVariantList() : chiave(dove, {articolo});
    for (int tentativo = 0; tentativo < 2; ++tentativo) {
        if (nativa) {
            Nativa q(db, testiNativi(dove.lavoro).leggiArticolo);
            if (!q)
                return std::nullopt;
            q->bindTesto(legaPostazione(*q, dove, 0), articolo);
            if (q->passo())
                return acquistiNativi(*q);
            if (q->fallita())
                return std::nullopt;
        } else {
            Query &q = istruzionePreparata(db, sel);
            if (!eseguiPreparata(db, q, k))
                return std::nullopt;
            if (q.next()) {
                AcquistiArticolo a = acquistiDaQuery(q);
                q.qt().finish();
                return a;
            }
            q.qt().finish();
        }
        if (tentativo == 1)
            break;
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("L'articolo %1 non e' presente in anagrafica articoli: verrà creato con i dati "
                                    "minimi, annotare il codice e completarne i dati anagrafici manualmente.")
                         .arg(articolo),
                     QStringLiteral("Movimentazione magazzino"));
        const QString colonne = QStringLiteral("\"Codice Articolo\", \"Descrizione Articolo\", \"Unità di Misura\", "
                                               "\"Scaglione Provvigioni\", \"Flag su inventario\", "
                                               "\"Flag su schede articoli\"");
        const QString ins = dove.lavoro
                                ? QStringLiteral("INSERT INTO \"%1\" (\"ClientName\", %2) VALUES (?, ?, ?, ?, ?, "
                                                 "?, ?) ON CONFLICT DO NOTHING")
                                      .arg(t.articoli, colonne)
                                : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT "
                                                 "DO NOTHING")
                                      .arg(t.articoli, colonne);
        if (!eseguiPreparata(db,
                             istruzionePreparata(db, ins),
                             chiave(dove,
                                    {articolo,
                                     descrizioneNuovoArticolo(articolo, descrizione),
                                     QStringLiteral("NR"),
                                     0,
                                     QStringLiteral("1"),
                                     QStringLiteral("1")})))
            return std::nullopt;
    }
    db.impostaErrore({ErroreDb::ErroreGenerico, QStringLiteral("item not found after adding it")});
    return std::nullopt;
}

bool scriviArticolo(DatabaseAzienda &db,
                    const DestinazioneProgressivi &dove,
                    const QString &articolo,
                    const AcquistiArticolo &a)
{
    const bool marca = !dove.lavoro && dove.token;
    if (IstruzioneNativa::disponibile(db)) {
        Nativa q(db, testiNativi(dove.lavoro).scriviArticolo[marca ? 1 : 0]);
        if (!q)
            return false;
        legaNumero(*q, 0, a.fiscaleQta);
        legaNumero(*q, 1, a.fiscaleValore);
        legaData(*q, 2, a.dataUltimoAcquisto);
        q->bindNumero(3, a.ultimoCosto);
        q->bindNumero(4, a.penultimoCosto);
        int i = 5;
        for (const QDate &d : a.dateFornitore)
            legaData(*q, i++, d);
        for (const double x : a.importiFornitore)
            q->bindNumero(i++, x);
        q->bindTesto(legaMarcaEPostazione(*q, dove, marca, i), articolo);
        return q->esegui();
    }
    QVariantList v{numeroODNull(a.fiscaleQta),
                   numeroODNull(a.fiscaleValore),
                   dataODNull(a.dataUltimoAcquisto),
                   a.ultimoCosto,
                   a.penultimoCosto};
    for (int i = 0; i < 4; ++i)
        v << dataODNull(a.dateFornitore[i]);
    for (int i = 0; i < 4; ++i)
        v << a.importiFornitore[i];
    if (marca)
        v << *dove.token << Sessione::corrente().IdPostazione;
    if (dove.lavoro)
        v << dove.postazione.trimmed();
    v << articolo;
    return eseguiPreparata(db, istruzionePreparata(db, testoScriviArticolo(tabelle(dove.lavoro), marca)), v);
}

bool agisceSuArticolo(const CausaleMagazzino &c)
{
    return c.op(C::QtaFiscaleCarichi) != QLatin1Char(' ') || c.op(C::ValoreFiscaleCarichi) != QLatin1Char(' ')
           || c.op(C::DataUltimoAcquisto) != QLatin1Char(' ') || c.op(C::UltimoCostoAcquisto) != QLatin1Char(' ');
}

} // namespace

QString NomeTenutaCambioEsercizio()
{
    return QStringLiteral("Cambio esercizio di magazzino in corso");
}

QString NomeDataCambioEsercizio()
{
    return QStringLiteral("Data cambio esercizio in corso");
}

bool MovimentaMagazzino(DatabaseAzienda &db,
                        const QString &causale,
                        bool storno,
                        const QString &deposito,
                        const QString &articolo,
                        const QString &lotto,
                        const QString &descrizione,
                        double quantita,
                        double moltiplicatore,
                        double importo,
                        double cambio,
                        const QString &controparte,
                        const QDate &dataRegistrazione,
                        const DestinazioneProgressivi &dove)
{
    const auto m
        = PreparaOperandi(articolo, quantita, moltiplicatore, importo, cambio, storno, dataRegistrazione, controparte);
    if (!m)
        return true;
    const Sessione &s = Sessione::corrente();
    TransazioneAzienda tr(db);
    if (!tr.valida() || !dichiaraScrittore(db, dove)) {
        erroreMovimenta(db);
        return false;
    }
    if (!cambioEsercizioLibero(db, m->data, dove))
        return false;
    db.azzeraErrore();

    const QString codiceArticolo = nonNullo(articolo.trimmed());
    const QString produzione = s.azienda.CausaleCaricoProduzione.trimmed();
    const bool guardia = !produzione.isEmpty() && causale.trimmed() == produzione
                         && GetCostiAcqRifLavoraz(db, codiceArticolo);

    const CausaleMagazzino c = CausaleMagazzino::leggi(db, causale);
    if (db.ultimoErrore().presente()) {
        erroreMovimenta(db);
        return false;
    }
    if (c.creazioneLottiAutomatica && !IsRigoDescrittivo(articolo))
        CreaLottoSeNonEsiste(db, articolo, lotto, m->data);
    if (db.ultimoErrore().presente()) {
        erroreMovimenta(db);
        return false;
    }
    const QString codiceLotto = nonNullo(s.azienda.MovimentaPerLotti ? lotto.trimmed() : QString());
    const QString codiceDeposito = nonNullo(deposito.trimmed());

    auto totali = leggiTotali(db, dove, codiceDeposito, codiceArticolo, codiceLotto, descrizione);
    if (!totali) {
        erroreMovimenta(db);
        return false;
    }
    ApplicaOperatoriTotali(c, *m, guardia, *totali);
    if (!scriviTotali(db, dove, codiceDeposito, codiceArticolo, codiceLotto, *totali)) {
        erroreMovimenta(db);
        return false;
    }

    auto acquisti = leggiArticolo(db, dove, codiceArticolo, descrizione);
    if (!acquisti) {
        erroreMovimenta(db);
        return false;
    }
    const bool cambia = !guardia && agisceSuArticolo(c);
    if (!guardia)
        ApplicaOperatoriArticolo(c, *m, *acquisti);
    if ((cambia || (!dove.lavoro && dove.token)) && !scriviArticolo(db, dove, codiceArticolo, *acquisti)) {
        erroreMovimenta(db);
        return false;
    }
    if (!tr.commit()) {
        erroreMovimenta(db);
        return false;
    }
    return true;
}

double ImportoNettoRiga(DatabaseAzienda &db, const RigaMagazzino &riga)
{
    double importo = riga.importo.toDouble();
    if (riga.scorporoIva) {
        QString codice = riga.codiceIva;
        const double aliquota = RigaLetta::numeroDaTesto(GetAliquotaIva(db, codice));
        if (aliquota != 0)
            importo = importo / (1 + aliquota / 100);
    }
    return importo;
}

bool ApplicaMovimentoAProgressivi(DatabaseAzienda &db,
                                  const RigaMagazzino &riga,
                                  bool inverti,
                                  const DestinazioneProgressivi &dove)
{
    const bool storno = inverti ? !riga.storno : riga.storno;
    return MovimentaMagazzino(db,
                              riga.causale,
                              storno,
                              riga.deposito,
                              riga.articolo,
                              riga.lotto,
                              riga.descrizione,
                              riga.quantita,
                              riga.moltiplicatore,
                              ImportoNettoRiga(db, riga),
                              riga.cambio,
                              riga.controparte,
                              riga.dataRegistrazione,
                              dove);
}

// The block's parts, named outside this file's own namespace: a read queued by a caller keeps
// them (BloccoProgressivi) until its block takes them.
namespace progressivi_blocco {

struct ChiaveTotali
{
    QString deposito, articolo, lotto, descrizione;
    TotaliMagazzino totali;
    bool letta = false;
    QString posto = {};   // the row's ctid once read under a lock by leggiRigheEArticoli()
    QString piegata = {}; // the keys folded, as the grouping made them
};

struct ChiaveArticolo
{
    QString articolo, descrizione;
    AcquistiArticolo acquisti; // as stored (the last write of the movement)
    bool letto = false;
    bool scritto = false;
    QString posto = {};   // the row's ctid once read under a lock by leggiRigheEArticoli()
    QString piegato = {}; // the code folded, as the grouping made it
};

struct Passo
{
    OperandiMovimento m;
    int causale;
    int totali;
    int articolo;
};

// A block's steps with its reasons, stock rows and items, each in the order the rows first name it.
struct Blocco
{
    std::vector<Passo> passi;
    std::vector<CausaleMagazzino> causali;
    std::vector<ChiaveTotali> totali;
    std::vector<ChiaveArticolo> articoli;
};

} // namespace progressivi_blocco

struct BloccoProgressivi
{
    progressivi_blocco::Blocco blocco;
};

namespace {

using progressivi_blocco::Blocco;
using progressivi_blocco::ChiaveArticolo;
using progressivi_blocco::ChiaveTotali;
using progressivi_blocco::Passo;

QString piegata(const QString &deposito, const QString &articolo, const QString &lotto)
{
    return deposito.toCaseFolded() + QChar(0) + articolo.toCaseFolded() + QChar(0) + lotto.toCaseFolded();
}

const QStringList &chiaviTotali()
{
    static const QStringList c{QStringLiteral("Deposito"), QStringLiteral("Codice Articolo"), QStringLiteral("Lotto")};
    return c;
}

// A batch this large sends its keys and rows by COPY through a work table: as one JSON value
// the driver would paste megabytes into the statement's text. Smaller ones (a document's
// save) keep the single statement.
constexpr size_t RighePerCopia = 2000;

// Where a set statement takes its rows from: a JSON value bound to it, or a work table filled
// by COPY (named in the text, nothing bound).
struct SorgenteRighe
{
    QString da;
    QVariantList valori;
    bool preparata = true; // the same text every time: prepared once
};

SorgenteRighe sorgenteRighe(DatabaseAzienda &db,
                            const QString &tabella,
                            const QStringList &colonne,
                            const QList<QVariantList> &righe,
                            bool copia)
{
    if (!copia)
        return {QStringLiteral("json_populate_recordset(NULL::\"%1\", ?)").arg(tabella),
                {RigheJson(db, colonne, righe)},
                true};
    const QString lavoro = CopiaPostgres::tabellaDiLavoro(db, tabella, colonne);
    if (lavoro.isEmpty())
        return {};
    CopiaPostgres c(db, lavoro, colonne);
    for (const auto &r : righe) {
        for (const auto &v : r)
            c.valore(v);
        c.fineRiga();
    }
    if (!c.chiudi())
        return {};
    return {lavoro, {}, false};
}

bool eseguiDaSorgente(DatabaseAzienda &db, const QString &sql, const SorgenteRighe &s, Query &q)
{
    if (s.preparata)
        return eseguiPreparata(db, q, s.valori);
    return q.esegui(sql, s.valori);
}

// Reads the stock rows `quali` under a lock, in key order; a missing row stays unread.
bool leggiTotaliInBlocco(DatabaseAzienda &db, std::vector<ChiaveTotali> &righe, const std::vector<int> &quali)
{
    QHash<QString, int> indice;
    QList<QVariantList> chiavi;
    for (int k : quali) {
        indice.insert(piegata(righe[k].deposito, righe[k].articolo, righe[k].lotto), k);
        chiavi << QVariantList{righe[k].deposito, righe[k].articolo, righe[k].lotto};
    }
    const SorgenteRighe sorgente = sorgenteRighe(db,
                                                 QStringLiteral("Contabile Articoli"),
                                                 chiaviTotali(),
                                                 chiavi,
                                                 quali.size() >= RighePerCopia);
    if (sorgente.da.isEmpty())
        return false;
    // A batch this large sorts its locked rows by key: in memory, not on disk (the server's own
    // setting when larger; until the transaction ends).
    if (!sorgente.preparata) {
        Query m(db);
        if (!m.esegui(QStringLiteral("SELECT set_config('work_mem', '65536', true) FROM pg_settings WHERE name = "
                                     "'work_mem' AND CAST(setting AS bigint) < 65536"),
                      {}))
            return false;
    }
    // A server sorts case-blind texts folding both at every comparison: a large batch's rows are
    // sorted (and so locked) in the same order by their keys folded once a row, and joined in one
    // pass (the work table was just written: the planner knows nothing of it).
    const bool piega = !sorgente.preparata && db.motore() == MotoreDb::Postgres;
    QStringList ordine;
    for (const char *c : {"\"Deposito\"", "\"Codice Articolo\"", "\"Lotto\""})
        ordine << (piega ? DialettoSql::chiavePiegata(db.motore(), QLatin1String(c)) : QString::fromLatin1(c));
    const QString sql = QStringLiteral("SELECT %1, \"Deposito\", \"Codice Articolo\", \"Lotto\" FROM \"Contabile "
                                       "Articoli\" WHERE (\"Deposito\", \"Codice Articolo\", \"Lotto\") IN (SELECT "
                                       "\"Deposito\", \"Codice Articolo\", \"Lotto\" FROM %3) ORDER BY %4%2")
                            .arg(elenco(TotaliMagazzino::colonne()),
                                 db.dialetto().perAggiornamento(),
                                 sorgente.da,
                                 ordine.join(QStringLiteral(", ")));
    std::optional<PianoPostgres> piano;
    if (piega && !piano.emplace(db).riuscito())
        return false;
    // A large batch is read by position through libpq: through Qt's driver each value is a
    // QVariant, and each date a local date and time that asks for the time zone.
    if (!sorgente.preparata && IstruzionePostgres::disponibile(db)) {
        IstruzionePostgres q(db, sql);
        while (q.passo()) {
            const auto it = indice.constFind(piegata(q.testo(14), q.testo(15), q.testo(16)));
            if (it == indice.cend())
                continue;
            ChiaveTotali &r = righe[*it];
            for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i)
                r.totali.totali[i] = q.nullo(i) ? std::nullopt : std::optional<double>(q.numero(i));
            r.totali.dataUltimoAcquisto = q.data(12);
            r.totali.dataUltimaVendita = q.data(13);
            r.letta = true;
        }
        return q.preparata() && !q.fallita();
    }
    Query propria(db);
    Query &q = sorgente.preparata ? istruzionePreparata(db, sql) : propria;
    if (!eseguiDaSorgente(db, sql, sorgente, q))
        return false;
    while (q.next()) {
        const auto it = indice.constFind(
            piegata(q.valore(14).toString(), q.valore(15).toString(), q.valore(16).toString()));
        if (it == indice.cend())
            continue;
        ChiaveTotali &r = righe[*it];
        for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i)
            r.totali.totali[i] = numeroOpzionale(q.valore(i));
        r.totali.dataUltimoAcquisto = GiornoDaDb(q.valore(12));
        r.totali.dataUltimaVendita = GiornoDaDb(q.valore(13));
        r.letta = true;
    }
    q.qt().finish();
    return true;
}

bool leggiArticoliInBlocco(DatabaseAzienda &db, std::vector<ChiaveArticolo> &articoli)
{
    QHash<QString, int> indice;
    QList<QVariantList> chiavi;
    for (size_t k = 0; k < articoli.size(); ++k) {
        indice.insert(articoli[k].articolo.toCaseFolded(), int(k));
        chiavi << QVariantList{articoli[k].articolo};
    }
    const SorgenteRighe sorgente = sorgenteRighe(db,
                                                 QStringLiteral("Anagrafica Articoli"),
                                                 {QStringLiteral("Codice Articolo")},
                                                 chiavi,
                                                 articoli.size() >= RighePerCopia);
    if (sorgente.da.isEmpty())
        return false;
    // As leggiTotaliInBlocco() for a large batch.
    const bool piega = !sorgente.preparata && db.motore() == MotoreDb::Postgres;
    const QString codice = QStringLiteral("\"Codice Articolo\"");
    const QString sql = QStringLiteral("SELECT %1, \"Codice Articolo\" FROM \"Anagrafica Articoli\" WHERE \"Codice "
                                       "Articolo\" IN (SELECT \"Codice Articolo\" FROM %3) ORDER BY %4%2")
                            .arg(elenco(AcquistiArticolo::colonne()),
                                 db.dialetto().perAggiornamento(),
                                 sorgente.da,
                                 piega ? DialettoSql::chiavePiegata(db.motore(), codice) : codice);
    std::optional<PianoPostgres> piano;
    if (piega && !piano.emplace(db).riuscito())
        return false;
    Query propria(db);
    Query &q = sorgente.preparata ? istruzionePreparata(db, sql) : propria;
    if (!eseguiDaSorgente(db, sql, sorgente, q))
        return false;
    while (q.next()) {
        const auto it = indice.constFind(q.valore(17).toString().toCaseFolded());
        if (it == indice.cend())
            continue;
        articoli[*it].acquisti = acquistiDaQuery(q);
        articoli[*it].letto = true;
    }
    q.qt().finish();
    return true;
}

// A document's few keys in one statement, one round trip: the stock rows `quali` read under a
// lock in key order with their place (ctid), then, only when every one of them was there, the
// items read under a lock in key order; the locks come in the order of leggiTotaliInBlocco()
// then leggiArticoliInBlocco(). The keys travel as JSON, whose row estimate does not change with
// their number, so the kept plan stays generic (typed arrays would be planned at every run).
// The rows are sorted, and so locked, by their keys folded once a row, the order the case-blind
// keys themselves give: folded at every comparison they took longer than the rest of the read
// for a few hundred rows. `articoliLetti` says whether the items' part ran.
const QString &testoLeggiRigheEArticoli()
{
    static const QString sql = [] {
        const QStringList totali = TotaliMagazzino::colonne();
        const QStringList acquisti = AcquistiArticolo::colonne();
        const auto nulli = [](qsizetype n) { return QStringList(n, QStringLiteral("NULL")).join(QStringLiteral(", ")); };
        const auto piegata = [](const char *c) {
            return DialettoSql::chiavePiegata(MotoreDb::Postgres, QString::fromLatin1(c));
        };
        return QStringLiteral(
                   "WITH \"t\" AS (SELECT CAST(\"ctid\" AS text) AS \"posto\", %1, \"Deposito\", \"Codice "
                   "Articolo\", \"Lotto\" FROM \"Contabile Articoli\" WHERE (\"Deposito\", \"Codice Articolo\", "
                   "\"Lotto\") IN (SELECT \"Deposito\", \"Codice Articolo\", \"Lotto\" FROM %5) ORDER BY "
                   "%7, %8, %9 FOR UPDATE) SELECT 0, \"posto\", \"Deposito\", \"Codice Articolo\", \"Lotto\", %1, %2 "
                   "FROM \"t\" UNION ALL SELECT 1, \"posto\", NULL, \"Codice Articolo\", NULL, %3, %4 FROM (SELECT "
                   "CAST(\"ctid\" AS text) AS \"posto\", \"Codice Articolo\", %4 FROM \"Anagrafica Articoli\" WHERE "
                   "\"Codice Articolo\" IN (SELECT \"Codice Articolo\" FROM %6) AND (SELECT COUNT(*) FROM \"t\") = ? "
                   "ORDER BY %8 FOR UPDATE) AS \"a\"")
            .arg(elenco(totali),
                 nulli(acquisti.size()),
                 nulli(totali.size()),
                 elenco(acquisti),
                 RigheDaJson(QStringLiteral("Contabile Articoli"), chiaviTotali()),
                 RigheDaJson(QStringLiteral("Anagrafica Articoli"), {QStringLiteral("Codice Articolo")}),
                 piegata("\"Deposito\""),
                 piegata("\"Codice Articolo\""),
                 piegata("\"Lotto\""));
    }();
    return sql;
}

// The values leggiRigheEArticoli() binds for the stock rows `quali` and the items.
QVariantList valoriLeggiRigheEArticoli(DatabaseAzienda &db,
                                       const std::vector<ChiaveTotali> &righe,
                                       const std::vector<int> &quali,
                                       const std::vector<ChiaveArticolo> &articoli)
{
    QList<QVariantList> chiavi;
    for (int k : quali)
        chiavi << QVariantList{righe[k].deposito, righe[k].articolo, righe[k].lotto};
    QList<QVariantList> codici;
    for (const auto &a : articoli)
        codici << QVariantList{a.articolo};
    return {RigheJson(db, chiaviTotali(), chiavi),
            RigheJson(db, {QStringLiteral("Codice Articolo")}, codici),
            qint64(quali.size())};
}

// The rows of leggiRigheEArticoli()'s statement into `righe` and `articoli`.
template<class Q, class Avanti>
bool leggiRisposta(Q &q,
                   Avanti avanti,
                   std::vector<ChiaveTotali> &righe,
                   const std::vector<int> &quali,
                   std::vector<ChiaveArticolo> &articoli,
                   bool &articoliLetti,
                   const QHash<QString, int> &indice,
                   const QHash<QString, int> &indiceArticoli)
{
    int trovate = 0;
    constexpr int Totali = 5;
    const int acquisti = Totali + TotaliMagazzino::NumeroTotali + 2;
    while (avanti(q)) {
        if (q.valore(0).toInt() == 1) {
            const auto it = indiceArticoli.constFind(q.valore(3).toString().toCaseFolded());
            if (it == indiceArticoli.cend())
                continue;
            articoli[*it].acquisti = acquistiDaQuery(q, acquisti);
            articoli[*it].posto = q.valore(1).toString();
            articoli[*it].letto = true;
            continue;
        }
        ++trovate;
        const auto it = indice.constFind(
            piegata(q.valore(2).toString(), q.valore(3).toString(), q.valore(4).toString()));
        if (it == indice.cend())
            continue;
        ChiaveTotali &r = righe[*it];
        for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i)
            r.totali.totali[i] = numeroOpzionale(q.valore(Totali + i));
        r.totali.dataUltimoAcquisto = GiornoDaDb(q.valore(Totali + TotaliMagazzino::NumeroTotali));
        r.totali.dataUltimaVendita = GiornoDaDb(q.valore(Totali + TotaliMagazzino::NumeroTotali + 1));
        r.posto = q.valore(1).toString();
        r.letta = true;
    }
    articoliLetti = size_t(trovate) == quali.size();
    return true;
}

bool leggiRigheEArticoli(DatabaseAzienda &db,
                         std::vector<ChiaveTotali> &righe,
                         const std::vector<int> &quali,
                         std::vector<ChiaveArticolo> &articoli,
                         bool &articoliLetti,
                         const LetturaProgressiviInFila *prelettura = nullptr,
                         bool stesseChiavi = false)
{
    QHash<QString, int> indice;
    indice.reserve(qsizetype(quali.size()));
    for (int k : quali)
        indice.insert(righe[k].piegata, k);
    QHash<QString, int> indiceArticoli;
    indiceArticoli.reserve(qsizetype(articoli.size()));
    for (size_t k = 0; k < articoli.size(); ++k)
        indiceArticoli.insert(articoli[k].piegato, int(k));
    // Read already, in the caller's queue, for these very keys (the grouping it was made from,
    // `stesseChiavi`, or the same values bound): its answer is taken.
    QVariantList valori;
    if (prelettura && prelettura->voce() >= 0
        && (stesseChiavi || prelettura->valori() == (valori = valoriLeggiRigheEArticoli(db, righe, quali, articoli)))) {
        FilaPostgres &fila = *prelettura->fila();
        if (fila.fallita() >= 0 && fila.fallita() <= prelettura->voce())
            return false;
        return leggiRisposta(
            fila.risultato(prelettura->voce()),
            [](IstruzionePostgres &q) { return q.passo(); },
            righe,
            quali,
            articoli,
            articoliLetti,
            indice,
            indiceArticoli);
    }
    if (valori.isEmpty())
        valori = valoriLeggiRigheEArticoli(db, righe, quali, articoli);
    Query &q = istruzionePreparata(db, testoLeggiRigheEArticoli());
    if (!eseguiPreparata(db, q, valori))
        return false;
    const bool ok = leggiRisposta(
        q, [](Query &q) { return q.next(); }, righe, quali, articoli, articoliLetti, indice, indiceArticoli);
    q.qt().finish();
    return ok;
}

// Writes `righe` (each the keys, then the columns) over the stored rows of `tabella`: one UPDATE
// joined to the rows.
bool aggiornaInBlocco(DatabaseAzienda &db,
                      const QString &tabella,
                      const QStringList &chiavi,
                      const QStringList &colonne,
                      const QList<QVariantList> &righe)
{
    if (size_t(righe.size()) < RighePerCopia)
        return eseguiPreparata(db,
                               istruzionePreparata(db, AggiornamentoInBlocco(tabella, chiavi, colonne)),
                               {RigheJson(db, chiavi + colonne, righe)});
    AggiornamentoPostgres a(db, tabella, chiavi, colonne);
    const qsizetype k = chiavi.size();
    for (const auto &r : righe) {
        for (qsizetype i = k; i < r.size(); ++i)
            a.righe().valore(r.at(i));
        for (qsizetype i = 0; i < k; ++i)
            a.righe().valore(r.at(i));
        a.righe().fineRiga();
    }
    return a.applica();
}

} // namespace

bool ApplicaMovimentiAProgressivi(DatabaseAzienda &db,
                                  const QList<RigaMagazzino> &righe,
                                  bool inverti,
                                  const DestinazioneProgressivi &dove)
{
    std::vector<const RigaMagazzino *> indirizzi;
    indirizzi.reserve(size_t(righe.size()));
    for (const auto &r : righe)
        indirizzi.push_back(&r);
    return ApplicaRigheAProgressivi(db, indirizzi, inverti, dove);
}

namespace {

enum class Raccolta { InBlocco, UnaAllaVolta, Errore };

// The rows as a block: UnaAllaVolta when one of them needs the path of one row at a time,
// Errore when a reason could not be read (the error stays on the database).
Raccolta raccogli(DatabaseAzienda &db, const std::vector<const RigaMagazzino *> &righe, bool inverti, Blocco &b)
{
    const Sessione &s = Sessione::corrente();
    const QString produzione = s.azienda.CausaleCaricoProduzione.trimmed();
    QHash<QString, int> indiceCausali;
    QHash<QString, int> indiceTotali;
    QHash<QString, int> indiceArticoli;
    b.passi.reserve(size_t(righe.size()));
    b.totali.reserve(size_t(righe.size()));
    for (const RigaMagazzino *riga : righe) {
        const RigaMagazzino &r = *riga;
        const bool storno = inverti ? !r.storno : r.storno;
        const auto m = PreparaOperandi(r.articolo,
                                       r.quantita,
                                       r.moltiplicatore,
                                       ImportoNettoRiga(db, r),
                                       r.cambio,
                                       storno,
                                       r.dataRegistrazione,
                                       r.controparte);
        if (!m)
            continue;
        db.azzeraErrore();
        // Production loads may leave the item alone and lots made on the fly are read back by
        // the next row: such movements keep the path of one row at a time.
        if (!produzione.isEmpty() && r.causale.trimmed() == produzione)
            return Raccolta::UnaAllaVolta;
        const QString codiceCausale = r.causale.trimmed();
        auto ic = indiceCausali.constFind(codiceCausale);
        if (ic == indiceCausali.cend()) {
            b.causali.push_back(CausaleMagazzino::leggi(db, r.causale));
            if (db.ultimoErrore().presente())
                return Raccolta::Errore;
            ic = indiceCausali.insert(codiceCausale, int(b.causali.size()) - 1);
        }
        if (b.causali[*ic].creazioneLottiAutomatica && !IsRigoDescrittivo(r.articolo))
            return Raccolta::UnaAllaVolta;
        const QString codiceArticolo = nonNullo(r.articolo.trimmed());
        const QString codiceLotto = nonNullo(s.azienda.MovimentaPerLotti ? r.lotto.trimmed() : QString());
        const QString codiceDeposito = nonNullo(r.deposito.trimmed());
        const QString kt = piegata(codiceDeposito, codiceArticolo, codiceLotto);
        auto it = indiceTotali.constFind(kt);
        if (it == indiceTotali.cend()) {
            b.totali.push_back({codiceDeposito, codiceArticolo, codiceLotto, r.descrizione, {}, false, {}, kt});
            it = indiceTotali.insert(kt, int(b.totali.size()) - 1);
        }
        const QString ka = codiceArticolo.toCaseFolded();
        auto ia = indiceArticoli.constFind(ka);
        if (ia == indiceArticoli.cend()) {
            b.articoli.push_back({codiceArticolo, r.descrizione, {}, false, false, {}, ka});
            ia = indiceArticoli.insert(ka, int(b.articoli.size()) - 1);
        }
        b.passi.push_back({*m, *ic, *it, *ia});
    }
    return Raccolta::InBlocco;
}

// Whether a block of these rows is read by leggiRigheEArticoli(): a server's few keys.
bool bloccoDiPochi(DatabaseAzienda &db, const Blocco &b, size_t righe, const DestinazioneProgressivi &dove)
{
    return !dove.lavoro && righe >= 2 && db.motore() != MotoreDb::Sqlite && !b.passi.empty()
           && b.totali.size() < RighePerCopia && b.articoli.size() < RighePerCopia;
}

} // namespace

void LetturaProgressiviInFila::accoda(DatabaseAzienda &db,
                                      FilaPostgres &fila,
                                      const QList<RigaMagazzino> &righe,
                                      const DestinazioneProgressivi &dove)
{
    m_voce = -1;
    m_righe.clear();
    m_blocco.reset();
    std::vector<const RigaMagazzino *> indirizzi;
    indirizzi.reserve(size_t(righe.size()));
    for (const auto &r : righe)
        indirizzi.push_back(&r);
    auto raccolto = std::make_shared<BloccoProgressivi>();
    Blocco &b = raccolto->blocco;
    if (raccogli(db, indirizzi, false, b) != Raccolta::InBlocco || !bloccoDiPochi(db, b, indirizzi.size(), dove))
        return;
    std::vector<int> quali(b.totali.size());
    for (size_t i = 0; i < quali.size(); ++i)
        quali[i] = int(i);
    m_fila = &fila;
    // The closing's hold first, as the block checks it before its read: the lock, then the hold
    // read in a statement of its own, whose snapshot sees a hold committed while the lock waited.
    // Both kept prepared: a function call, and a read by the table's unique key.
    m_tenuta.reset();
    (void) fila.aggiungi(QStringLiteral("SELECT pg_advisory_xact_lock_shared(?)"), {BloccoCambioEsercizio}, true);
    m_voceTenuta = fila.aggiungi(QStringLiteral("SELECT \"Valore riferimento\" FROM \"Riferimenti standard\" WHERE "
                                                "\"Nome riferimento\" = ?"),
                                 {TrimSpazi(NomeTenutaCambioEsercizio())},
                                 true);
    m_valori = valoriLeggiRigheEArticoli(db, b.totali, quali, b.articoli);
    // Kept prepared, as through Query: its keys travel as JSON, so its plan stays generic.
    m_voce = fila.aggiungi(testoLeggiRigheEArticoli(), m_valori, true);
    // Shared, not copied: the rows keep their places while this list holds them.
    m_righe = righe;
    m_blocco = std::move(raccolto);
}

std::unique_ptr<BloccoProgressivi> LetturaProgressiviInFila::prendiBlocco(
    const std::vector<const RigaMagazzino *> &righe) const
{
    if (!m_blocco || righe.size() != size_t(m_righe.size()))
        return nullptr;
    // The same addresses within the list still held: the very rows grouped, unchanged (a caller
    // that changed its list since has detached from this one).
    const RigaMagazzino *prima = std::as_const(m_righe).constData();
    for (size_t i = 0; i < righe.size(); ++i)
        if (righe[i] != prima + i)
            return nullptr;
    auto b = std::make_unique<BloccoProgressivi>(std::move(*m_blocco));
    m_blocco.reset();
    m_righe.clear();
    return b;
}

std::optional<QString> LetturaProgressiviInFila::tenuta() const
{
    if (m_tenuta)
        return m_tenuta;
    if (!m_fila || m_voceTenuta < 0 || (m_fila->fallita() >= 0 && m_fila->fallita() <= m_voceTenuta))
        return std::nullopt;
    IstruzionePostgres &q = m_fila->risultato(m_voceTenuta);
    // No row: the setting's default, the empty text, as LeggiRiferimento gives it.
    m_tenuta = q.passo() && !q.nullo(0) ? q.testo(0) : QString();
    return m_tenuta;
}

bool ApplicaRigheAProgressivi(DatabaseAzienda &db,
                              const std::vector<const RigaMagazzino *> &righe,
                              bool inverti,
                              const DestinazioneProgressivi &dove)
{
    const auto unaAllaVolta = [&] {
        for (const RigaMagazzino *r : righe)
            if (!ApplicaMovimentoAProgressivi(db, *r, inverti, dove))
                return false;
        return true;
    };
    if (dove.lavoro || righe.size() < 2)
        return unaAllaVolta();
    // A server takes each table's keys in one statement: a round trip per statement is most of
    // a save's time there. The embedded engine has no round trip: one statement per key.
    const bool inBlocco = db.motore() != MotoreDb::Sqlite;
    const Sessione &s = Sessione::corrente();

    // Only the caller's transaction outlives this block: the queued write must run in it.
    const bool inFila = dove.inFila && db.livelloTransazione() > 0;
    TransazioneAzienda tr(db);
    if (!tr.valida() || !dichiaraScrittore(db, dove)) {
        erroreMovimenta(db);
        return false;
    }
    // One read of the closing's hold for the whole block.
    if (!cambioEsercizioLiberoPerRighe(db, righe, dove))
        return false;
    struct Verificato
    {
        const DatabaseAzienda *prima;
        ~Verificato() { t_cambioEsercizioVerificato = prima; }
    } verificato{std::exchange(t_cambioEsercizioVerificato, &db)};
    const auto concludi = [&](bool riuscito) {
        if (riuscito && tr.commit())
            return true;
        erroreMovimenta(db);
        return false;
    };
    // The grouping the caller's queued read was made from, when these are its very rows.
    std::unique_ptr<BloccoProgressivi> raccolto = inverti || !dove.letturaInFila
                                                      ? nullptr
                                                      : dove.letturaInFila->prendiBlocco(righe);
    const bool giaRaccolto = raccolto != nullptr;
    if (!raccolto)
        raccolto = std::make_unique<BloccoProgressivi>();
    Blocco &blocco = raccolto->blocco;
    switch (giaRaccolto ? Raccolta::InBlocco : raccogli(db, righe, inverti, blocco)) {
    case Raccolta::UnaAllaVolta:
        return unaAllaVolta() && concludi(true);
    case Raccolta::Errore:
        erroreMovimenta(db);
        return false;
    case Raccolta::InBlocco:
        break;
    }
    std::vector<Passo> &passi = blocco.passi;
    std::vector<CausaleMagazzino> &causali = blocco.causali;
    std::vector<ChiaveTotali> &totali = blocco.totali;
    std::vector<ChiaveArticolo> &articoli = blocco.articoli;
    if (passi.empty())
        return concludi(true);

    // The operators in row order, on values kept as the row-at-a-time path would have left them
    // stored: an item a row does not write keeps what was stored before that row.
    const bool marca = dove.token.has_value();
    const auto applicaPassi = [&] {
        for (const Passo &p : passi) {
            const CausaleMagazzino &c = causali[p.causale];
            ApplicaOperatoriTotali(c, p.m, false, totali[p.totali].totali);
            ChiaveArticolo &a = articoli[p.articolo];
            AcquistiArticolo nuovi = a.acquisti;
            ApplicaOperatoriArticolo(c, p.m, nuovi);
            if (agisceSuArticolo(c) || marca) {
                a.acquisti = nuovi;
                a.scritto = true;
            }
        }
    };

    if (!inBlocco) {
        bool ok = true;
        for (size_t i = 0; ok && i < totali.size(); ++i) {
            ChiaveTotali &k = totali[i];
            const auto t = leggiTotali(db, dove, k.deposito, k.articolo, k.lotto, k.descrizione);
            ok = t.has_value();
            if (ok)
                k.totali = *t;
        }
        for (size_t i = 0; ok && i < articoli.size(); ++i) {
            const auto a = leggiArticolo(db, dove, articoli[i].articolo, articoli[i].descrizione);
            ok = a.has_value();
            if (ok)
                articoli[i].acquisti = *a;
        }
        if (!ok) {
            erroreMovimenta(db);
            return false;
        }
        applicaPassi();
        for (size_t i = 0; ok && i < totali.size(); ++i)
            ok = scriviTotali(db, dove, totali[i].deposito, totali[i].articolo, totali[i].lotto, totali[i].totali);
        for (size_t i = 0; ok && i < articoli.size(); ++i)
            ok = !articoli[i].scritto || scriviArticolo(db, dove, articoli[i].articolo, articoli[i].acquisti);
        return concludi(ok);
    }

    // Stock rows: read under a lock, the missing ones added (another writer may add the same
    // row at the same moment: the insert then does nothing) and read again.
    std::vector<int> quali(totali.size());
    for (size_t i = 0; i < quali.size(); ++i)
        quali[i] = int(i);
    // A document's few keys: the items come with the stock rows' read (or re-read), and the
    // stock rows are written back by their place. The same test as a caller's queued read.
    const bool pochi = bloccoDiPochi(db, blocco, righe.size(), dove);
    bool articoliLetti = false;
    // The caller's read, if any, answers the first read only: a re-read follows this block's adds.
    const LetturaProgressiviInFila *prelettura = dove.letturaInFila;
    const auto leggiRighe = [&](const std::vector<int> &chiavi) {
        return pochi ? leggiRigheEArticoli(db,
                                           totali,
                                           chiavi,
                                           articoli,
                                           articoliLetti,
                                           std::exchange(prelettura, nullptr),
                                           giaRaccolto && chiavi.size() == totali.size())
                     : leggiTotaliInBlocco(db, totali, chiavi);
    };
    bool ok = leggiRighe(quali);
    std::vector<int> mancanti;
    for (size_t i = 0; ok && i < totali.size(); ++i)
        if (!totali[i].letta)
            mancanti.push_back(int(i));
    if (ok && !mancanti.empty()) {
        QList<QVariantList> nuove;
        for (int k : mancanti)
            nuove << QVariantList{totali[k].deposito, totali[k].articolo, totali[k].lotto, totali[k].descrizione};
        const QStringList colonne = chiaviTotali() + QStringList{QStringLiteral("Descrizione Articolo")};
        const SorgenteRighe sorgente = sorgenteRighe(db,
                                                     QStringLiteral("Contabile Articoli"),
                                                     colonne,
                                                     nuove,
                                                     mancanti.size() >= RighePerCopia);
        const QString sql = QStringLiteral("INSERT INTO \"Contabile Articoli\" (%1) SELECT %1 FROM %2 ON CONFLICT DO "
                                           "NOTHING")
                                .arg(elenco(colonne), sorgente.da);
        Query propria(db);
        ok = !sorgente.da.isEmpty()
             && eseguiDaSorgente(db, sql, sorgente, sorgente.preparata ? istruzionePreparata(db, sql) : propria)
             && leggiRighe(mancanti);
        for (int k : mancanti)
            if (ok && !totali[k].letta) {
                db.impostaErrore({ErroreDb::ErroreGenerico, QStringLiteral("stock row not found after adding it")});
                ok = false;
            }
    }
    // Items: read under a lock; a missing one is announced and added with minimal data, in the
    // order the rows name them.
    ok = ok && (articoliLetti || leggiArticoliInBlocco(db, articoli));
    for (size_t i = 0; ok && i < articoli.size(); ++i) {
        if (articoli[i].letto)
            continue;
        const std::optional<AcquistiArticolo> a = leggiArticolo(db, dove, articoli[i].articolo, articoli[i].descrizione);
        if (!a)
            ok = false;
        else
            articoli[i].acquisti = *a;
    }
    if (!ok) {
        erroreMovimenta(db);
        return false;
    }

    applicaPassi();

    QStringList colonneTotali = TotaliMagazzino::colonne();
    if (marca)
        colonneTotali << QStringLiteral("hWnd") << QStringLiteral("ClientName");
    // Many stock rows (a closing's) go straight into the COPY further down, without a list of
    // values per row: building the lists cost more on the client than the update's own work.
    const bool copiaTotali = totali.size() >= RighePerCopia;
    QList<QVariantList> valori;
    for (size_t i = 0; !copiaTotali && i < totali.size(); ++i) {
        const ChiaveTotali &r = totali[i];
        QVariantList v{r.deposito, r.articolo, r.lotto};
        for (const auto &x : r.totali.totali)
            v << numeroODNull(x);
        v << dataODNull(r.totali.dataUltimoAcquisto) << dataODNull(r.totali.dataUltimaVendita);
        if (marca)
            v << *dove.token << s.IdPostazione;
        valori << v;
    }
    const QList<QVariantList> valoriTotali = valori;

    QStringList colonneArticolo = AcquistiArticolo::colonne();
    // The supplier codes are only read.
    for (int i = 0; i < 4; ++i)
        colonneArticolo.removeAt(5);
    if (marca)
        colonneArticolo << QStringLiteral("hWnd") << QStringLiteral("ClientName");
    valori.clear();
    for (const auto &r : articoli) {
        if (!r.scritto)
            continue;
        const AcquistiArticolo &a = r.acquisti;
        QVariantList v{r.articolo,
                       numeroODNull(a.fiscaleQta),
                       numeroODNull(a.fiscaleValore),
                       dataODNull(a.dataUltimoAcquisto),
                       a.ultimoCosto,
                       a.penultimoCosto};
        for (int k = 0; k < 4; ++k)
            v << dataODNull(a.dateFornitore[k]);
        for (int k = 0; k < 4; ++k)
            v << a.importiFornitore[k];
        if (marca)
            v << *dove.token << s.IdPostazione;
        valori << v;
    }
    const QStringList chiaveArticolo{QStringLiteral("Codice Articolo")};
    // A document's few stock rows are found by the place the locked read gave (it cannot change
    // while this transaction holds the lock), their keys checked as well: no scan of the table.
    QString totaliSql;
    QVariantList valoriSql;
    if (pochi) {
        QStringList insieme, chiavi, posti;
        for (const auto &c : std::as_const(colonneTotali))
            insieme << QStringLiteral("\"%1\" = v.\"%1\"").arg(c);
        for (const auto &c : chiaviTotali())
            chiavi << QStringLiteral("\"Contabile Articoli\".\"%1\" = v.\"%1\"").arg(c);
        for (const auto &r : totali)
            posti << QLatin1Char('"') + r.posto + QLatin1Char('"');
        // The places go through a sub-select: their number, unknown to the planner, then weighs
        // the same at every run and the kept plan stays generic.
        totaliSql = QStringLiteral(
                        "UPDATE \"Contabile Articoli\" SET %1 FROM json_populate_recordset(NULL::\"Contabile "
                        "Articoli\", ?) WITH ORDINALITY AS v WHERE \"Contabile Articoli\".\"ctid\" = ANY "
                        "(ARRAY(SELECT unnest(CAST(? AS tid[])))) AND \"Contabile Articoli\".\"ctid\" = (CAST(? AS "
                        "tid[]))[v.\"ordinality\"] AND %2")
                        .arg(insieme.join(QStringLiteral(", ")), chiavi.join(QStringLiteral(" AND ")));
        const QString elencoPosti = QLatin1Char('{') + posti.join(QLatin1Char(',')) + QLatin1Char('}');
        valoriSql = {RigheJson(db, chiaviTotali() + colonneTotali, valoriTotali), elencoPosti, elencoPosti};
    }
    // A write by place answers how many rows it found: one that finds fewer than the locked read
    // gave (a row moved since) fails the transaction instead of losing a stock change.
    const auto scrittoPerPosti = [&](const QString &sql, qint64 attesiArticoli) {
        if (inFila) {
            // Kept prepared, as through Query: it finds its rows by place whatever the tables hold.
            dove.inFila->accodata(dove.inFila->fila().aggiungi(sql, valoriSql, true),
                                  qint64(totali.size()),
                                  attesiArticoli);
            return true;
        }
        Query &q = istruzionePreparata(db, sql);
        if (!eseguiPreparata(db, q, valoriSql))
            return false;
        const bool trovati = q.next() && q.valore(0).toLongLong() == qint64(totali.size())
                             && (attesiArticoli < 0 || q.valore(1).toLongLong() == attesiArticoli);
        q.qt().finish();
        if (!trovati)
            db.impostaErrore({ErroreDb::ErroreGenerico, QStringLiteral("a stock row or item moved before its write")});
        return trovati;
    };
    // A document's few keys: both tables in one statement, one round trip (two tables, so the
    // two updates never meet a row of each other's).
    if (!valori.isEmpty() && pochi) {
        QString articoliSql = AggiornamentoInBlocco(QStringLiteral("Anagrafica Articoli"),
                                                    chiaveArticolo,
                                                    colonneArticolo);
        if (marca) {
            // An item row that already holds these values and this save's own stamp is left as
            // it is (still locked by the read above): a batch that sells the same items invoice
            // after invoice would otherwise leave a dead copy of each wide row every time.
            QStringList proprie, nuove;
            for (const QString &c : std::as_const(colonneArticolo)) {
                proprie << QStringLiteral("\"Anagrafica Articoli\".\"%1\"").arg(c);
                nuove << QStringLiteral("v.\"%1\"").arg(c);
            }
            articoliSql += QStringLiteral(" AND (%1) IS DISTINCT FROM (%2)")
                               .arg(proprie.join(QStringLiteral(", ")), nuove.join(QStringLiteral(", ")));
        }
        valoriSql << RigheJson(db, chiaveArticolo + colonneArticolo, valori);
        // Items too by their place when the locked read gave every one (not an item added above).
        QStringList postiArticoli;
        for (const auto &r : articoli)
            if (r.scritto)
                postiArticoli << QLatin1Char('"') + r.posto + QLatin1Char('"');
        // Those written by place are counted where they stand (the statement's snapshot, before
        // its own update): one left unwritten because it holds these values already still counts.
        QString contati;
        if (!postiArticoli.contains(QStringLiteral("\"\""))) {
            const QString posti = QStringLiteral("ANY (ARRAY(SELECT unnest(CAST(? AS tid[]))))");
            articoliSql += QStringLiteral(" AND \"Anagrafica Articoli\".\"ctid\" = ") + posti;
            contati = QStringLiteral(", (SELECT COUNT(*) FROM \"Anagrafica Articoli\" WHERE \"ctid\" = %1)").arg(posti);
            const QString elencoPosti = QLatin1Char('{') + postiArticoli.join(QLatin1Char(',')) + QLatin1Char('}');
            valoriSql << elencoPosti << elencoPosti;
        }
        const QString sql = QStringLiteral("WITH totali AS (%1 RETURNING 1), articoli AS (%2) SELECT (SELECT COUNT(*) "
                                           "FROM totali)%3")
                                .arg(totaliSql, articoliSql, contati);
        return concludi(scrittoPerPosti(sql, contati.isEmpty() ? -1 : qint64(postiArticoli.size())));
    }
    if (copiaTotali) {
        // The values as the lists would give them, each date converted once (a ledger spans few days).
        AggiornamentoPostgres a(db, QStringLiteral("Contabile Articoli"), chiaviTotali(), colonneTotali);
        CopiaPostgres &w = a.righe();
        QHash<QDate, QVariant> date;
        const auto data = [&](const QDate &d) {
            if (!d.isValid()) {
                w.nullo();
                return;
            }
            auto it = date.constFind(d);
            if (it == date.cend())
                it = date.insert(d, db.dialetto().valorePerDb(QVariant(d)));
            w.valore(*it);
        };
        const QVariant token = marca ? QVariant(*dove.token) : QVariant();
        const QVariant postazione(s.IdPostazione);
        for (const auto &r : totali) {
            for (const auto &x : r.totali.totali)
                x ? w.numero(*x) : w.nullo();
            data(r.totali.dataUltimoAcquisto);
            data(r.totali.dataUltimaVendita);
            if (marca) {
                w.valore(token);
                w.valore(postazione);
            }
            w.testo(r.deposito);
            w.testo(r.articolo);
            w.testo(r.lotto);
            w.fineRiga();
        }
        ok = a.applica();
    } else if (pochi) {
        ok = scrittoPerPosti(QStringLiteral("WITH totali AS (%1 RETURNING 1) SELECT COUNT(*) FROM totali").arg(totaliSql),
                             -1);
    } else {
        ok = aggiornaInBlocco(db, QStringLiteral("Contabile Articoli"), chiaviTotali(), colonneTotali, valoriTotali);
    }
    ok = ok
         && (valori.isEmpty()
             || aggiornaInBlocco(db, QStringLiteral("Anagrafica Articoli"), chiaveArticolo, colonneArticolo, valori));
    return concludi(ok);
}

namespace {

// A reason's operator on a stored total `t` ("NULL" for a row not stored yet) with the operand
// `o`, as applicaNumero() computes it; `t` itself when the operator leaves it alone.
QString espressioneTotale(QChar op, const QString &t, const QString &o)
{
    switch (op.unicode()) {
    case '+':
        return QStringLiteral("COALESCE(%1, 0) + %2").arg(t, o);
    case '-':
        return QStringLiteral("COALESCE(%1, 0) - %2").arg(t, o);
    case '=':
        return o;
    case '0':
        return QStringLiteral("0");
    default:
        return t;
    }
}

// The same for a date, as applicaData() moves the day read back: a row read and written again
// keeps only its day, whatever the operator.
QString espressioneGiorno(QChar op, const QString &t, const QString &d)
{
    const QString giorno = QStringLiteral("CAST(%1 AS date)").arg(t);
    if (op == QLatin1Char('0'))
        return QStringLiteral("NULL");
    if (op == QLatin1Char('='))
        return QStringLiteral("CASE WHEN %1 IS NULL OR %2 > %1 THEN %2 ELSE %1 END").arg(giorno, d);
    return giorno;
}

} // namespace

bool ApplicaRigheUnicheAProgressivi(DatabaseAzienda &db, const std::vector<const RigaMagazzino *> &righe)
{
    const auto generale = [&] { return ApplicaRigheAProgressivi(db, righe); };
    if (db.motore() != MotoreDb::Postgres || righe.size() < 2 || !IstruzionePostgres::disponibile(db))
        return generale();
    const Sessione &s = Sessione::corrente();
    const QString produzione = s.azienda.CausaleCaricoProduzione.trimmed();
    struct Apertura
    {
        const RigaMagazzino *riga;
        QString deposito, articolo, lotto;
        OperandiMovimento m;
    };
    std::vector<Apertura> aperture;
    aperture.reserve(righe.size());
    QSet<QString> chiavi;
    chiavi.reserve(qsizetype(righe.size()));
    std::optional<QString> codiceCausale;
    CausaleMagazzino c;
    for (const RigaMagazzino *riga : righe) {
        const RigaMagazzino &r = *riga;
        const auto m = PreparaOperandi(r.articolo,
                                       r.quantita,
                                       r.moltiplicatore,
                                       ImportoNettoRiga(db, r),
                                       r.cambio,
                                       r.storno,
                                       r.dataRegistrazione,
                                       r.controparte);
        if (!m)
            continue;
        const QString codice = r.causale.trimmed();
        if (!codiceCausale) {
            if (!produzione.isEmpty() && codice == produzione)
                return generale();
            db.azzeraErrore();
            c = CausaleMagazzino::leggi(db, r.causale);
            if (db.ultimoErrore().presente()) {
                erroreMovimenta(db);
                return false;
            }
            // An item's purchase data follow its rows one after the other: not for this road.
            if (agisceSuArticolo(c))
                return generale();
            codiceCausale = codice;
        } else if (codice != *codiceCausale) {
            return generale();
        }
        if (c.creazioneLottiAutomatica && !IsRigoDescrittivo(r.articolo))
            return generale();
        Apertura a{riga,
                   nonNullo(r.deposito.trimmed()),
                   nonNullo(r.articolo.trimmed()),
                   nonNullo(s.azienda.MovimentaPerLotti ? r.lotto.trimmed() : QString()),
                   *m};
        // A stock row named twice takes its rows in turn.
        const QString k = piegata(a.deposito, a.articolo, a.lotto);
        if (chiavi.contains(k))
            return generale();
        chiavi.insert(k);
        aperture.push_back(std::move(a));
    }
    if (aperture.empty())
        return generale();

    TransazioneAzienda tr(db);
    if (!tr.valida()) {
        erroreMovimenta(db);
        return false;
    }
    if (!cambioEsercizioLiberoPerRighe(db, righe, {}))
        return false;
    const auto fallito = [&] {
        erroreMovimenta(db);
        return false;
    };
    // The keys and the operands, the latter in columns of the stock row's own types.
    const QStringList &totali = TotaliMagazzino::colonne();
    const QString colQuantita = totali.at(0), colValore = totali.at(1), colData = totali.at(12);
    const QStringList colonne = chiaviTotali()
                                + QStringList{QStringLiteral("Descrizione Articolo"), colQuantita, colValore, colData};
    if (GuastoDiProvaNativo(db, QStringLiteral("COPY \"Contabile Articoli\" (work table)")))
        return fallito();
    const QString lavoro = CopiaPostgres::tabellaDiLavoro(db, QStringLiteral("Contabile Articoli"), colonne);
    if (lavoro.isEmpty())
        return fallito();
    {
        CopiaPostgres w(db, lavoro, colonne);
        for (const Apertura &a : aperture) {
            w.testo(a.deposito);
            w.testo(a.articolo);
            w.testo(a.lotto);
            w.valore(QVariant(a.riga->descrizione));
            w.numero(a.m.quantita);
            w.numero(a.m.importo);
            w.data(a.m.data);
            w.fineRiga();
        }
        if (!w.chiudi())
            return fallito();
    }
    const auto w = [](const QString &col) { return QStringLiteral("w.\"%1\"").arg(col); };
    // Each total and date as the reason's operators leave it, from what `d` stores.
    const auto risultati = [&](const QString &d) {
        QStringList v;
        for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i)
            v << espressioneTotale(c.op(OperatoreDelTotale[i]),
                                   d.isEmpty() ? QStringLiteral("NULL")
                                               : d + QStringLiteral(".\"%1\"").arg(totali.at(i)),
                                   w(TotaleDiValore[i] ? colValore : colQuantita));
        const C::Operatore date[] = {C::DataUltimoAcquisto, C::DataUltimaVendita};
        for (int i = 0; i < 2; ++i)
            v << espressioneGiorno(c.op(date[i]),
                                   d.isEmpty() ? QStringLiteral("NULL")
                                               : d + QStringLiteral(".\"%1\"").arg(totali.at(12 + i)),
                                   w(colData));
        return v;
    };
    QStringList assegna, uguali;
    const QStringList stored = risultati(QStringLiteral("d"));
    for (qsizetype i = 0; i < stored.size(); ++i)
        if (stored.at(i) != QStringLiteral("d.\"%1\"").arg(totali.at(i)))
            assegna << QStringLiteral("\"%1\" = %2").arg(totali.at(i), stored.at(i));
    for (const QString &k : chiaviTotali())
        uguali << QStringLiteral("d.\"%1\" = %2").arg(k, w(k));
    // One pass over each side whatever the planner guesses of the work table.
    PianoPostgres piano(db);
    if (!piano.riuscito())
        return fallito();
    qint64 scritte = 0;
    if (!assegna.isEmpty()) {
        Query u(db);
        if (!u.esegui(QStringLiteral("UPDATE \"Contabile Articoli\" AS d SET %1 FROM %2 AS w WHERE %3")
                          .arg(assegna.join(QStringLiteral(", ")), lavoro, uguali.join(QStringLiteral(" AND "))),
                      {}))
            return fallito();
        scritte = u.righeInteressate();
    } else {
        // Nothing to change: the rows are only counted, and the missing ones added below.
        Query n(db);
        if (!n.esegui(QStringLiteral("SELECT COUNT(*) FROM \"Contabile Articoli\" AS d INNER JOIN %1 AS w ON %2")
                          .arg(lavoro, uguali.join(QStringLiteral(" AND "))),
                      {})
            || !n.next())
            return fallito();
        scritte = n.valore(0).toLongLong();
    }
    // A stock row not stored yet is added with what the operators make of an empty one.
    if (scritte < qint64(aperture.size())) {
        QStringList nomi;
        for (const QString &k : colonne.mid(0, 4))
            nomi << QLatin1Char('"') + k + QLatin1Char('"');
        QStringList valori;
        for (const QString &k : colonne.mid(0, 4))
            valori << w(k);
        for (const QString &t : totali)
            nomi << QLatin1Char('"') + t + QLatin1Char('"');
        valori << risultati(QString());
        Query a(db);
        if (!a.esegui(QStringLiteral("INSERT INTO \"Contabile Articoli\" (%1) SELECT %2 FROM %3 AS w WHERE NOT EXISTS "
                                     "(SELECT 1 FROM \"Contabile Articoli\" AS d WHERE %4) ON CONFLICT DO NOTHING")
                          .arg(nomi.join(QStringLiteral(", ")),
                               valori.join(QStringLiteral(", ")),
                               lavoro,
                               uguali.join(QStringLiteral(" AND "))),
                      {}))
            return fallito();
        scritte += a.righeInteressate();
        if (scritte != qint64(aperture.size())) {
            db.impostaErrore({ErroreDb::ErroreGenerico, QStringLiteral("stock row not found after adding it")});
            return fallito();
        }
    }
    // An item not on file is announced and added with minimal data, in the order the rows name them.
    QSet<QString> mancanti;
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT DISTINCT w.\"Codice Articolo\" FROM %1 AS w WHERE NOT EXISTS (SELECT 1 "
                                     "FROM \"Anagrafica Articoli\" AS a WHERE a.\"Codice Articolo\" = "
                                     "w.\"Codice Articolo\")")
                          .arg(lavoro),
                      {}))
            return fallito();
        while (q.next())
            mancanti.insert(q.valore(0).toString().toCaseFolded());
    }
    for (const Apertura &a : aperture) {
        if (mancanti.isEmpty())
            break;
        if (mancanti.remove(a.articolo.toCaseFolded()) && !leggiArticolo(db, {}, a.articolo, a.riga->descrizione))
            return fallito();
    }
    if (!piano.ripristina() || !tr.commit())
        return fallito();
    return true;
}

bool ScritturaProgressiviInFila::verifica(DatabaseAzienda &db) const
{
    if (m_voce < 0)
        return true;
    if (m_fila.fallita() >= 0 && m_fila.fallita() <= m_voce) {
        erroreMovimenta(db);
        return false;
    }
    IstruzionePostgres &q = m_fila.risultato(m_voce);
    const bool trovati = q.passo() && q.intero(0) == m_totali && (m_articoli < 0 || q.intero(1) == m_articoli);
    if (!trovati) {
        db.impostaErrore({ErroreDb::ErroreGenerico, QStringLiteral("a stock row or item moved before its write")});
        erroreMovimenta(db);
    }
    return trovati;
}

QString GetTipoMovimentoCausale(DatabaseAzienda &db, const QString &causale, bool storno)
{
    const CausaleMagazzino c = CausaleMagazzino::leggi(db, causale);
    if (!c.esiste) {
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("CODICE CAUSALE DI MAGAZZINO non in archivio."),
                     QStringLiteral("RICERCA TIPO DI CONTROPARTE"));
        return {};
    }
    return TipoMovimentoOperatori(c, storno);
}

QDate GiornoDaDb(const QVariant &v)
{
    // A server's date or timestamp: its day as it stands, with no trip through the local zone.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        const auto numero = [&s](int da, int cifre, int &out) {
            out = 0;
            for (int i = da; i < da + cifre; ++i) {
                const char16_t c = s.at(i).unicode();
                if (c < u'0' || c > u'9')
                    return false;
                out = out * 10 + (c - u'0');
            }
            return true;
        };
        int anno = 0, mese = 0, giorno = 0;
        if (s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-') && numero(0, 4, anno)
            && numero(5, 2, mese) && numero(8, 2, giorno)) {
            const QDate d(anno, mese, giorno);
            if (d.isValid())
                return d;
        }
    }
    return DialettoSql::dataDaDb(v).date();
}
