/*
 * Stores, edits, previews and copies printed-page layouts, each made of one page row plus rows of
 * fields and graphic objects tied to it by the layout's name. Small helpers build the SQL from
 * lists of columns and values, and the public methods supply the table and the columns. Changes
 * run inside a transaction, and an early return leaves it uncommitted. The preview reads the same
 * rows and draws them on a surface, placing each element relative to the page origin. Copies
 * between databases delete an existing target first, in the same transaction as the copy.
 */
#include "printing/GestioneStampeParametriche.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/BarraStato.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Impostazioni.h"
#include "core/Percorsi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/FunzioniSqlite.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"
#include "printing/modStampeParametriche.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

namespace {

// The table names carry their quotes already, because they are inserted into the SQL text as they
// are; names and values that come from the user are bound to placeholders instead.
const QString kElenco = QStringLiteral("\"Stampe parametriche elenco\"");
const QString kCampi = QStringLiteral("\"Stampe parametriche campi\"");
const QString kGrafica = QStringLiteral("\"Stampe parametriche grafica\"");
const QString Titolo = QStringLiteral("Gestione stampe parametriche");

double numero(const Query &q, const QString &c, double predefinito = 0)
{
    // The default replaces only NULL: a stored zero is returned as zero.
    return q.nullo(c) ? predefinito : q.numero(c);
}

QString testo(const Query &q, const QString &c, const QString &predefinito = {})
{
    // As with numbers, only NULL gives the default; a stored empty text stays empty.
    return q.nullo(c) ? predefinito : q.testo(c);
}

bool fallito(DatabaseAzienda &db)
{
    // The result is always false, so a caller can report and fail in one expression, as in
    // "t.commit() || fallito(db)".
    erroreNonGestito(db.ultimoErrore(), Titolo);
    return false;
}

// The statement once per element, all in one transaction.
bool perOgni(DatabaseAzienda &db, const QString &sql, const QList<qint64> &contatori, const QVariantList &prima)
{
    // One transaction covers the whole list: if the third of five elements fails, the first two
    // are not committed either. An empty list commits without running any statement.
    TransazioneAzienda t(db);
    if (!t.valida())
        return fallito(db);
    for (qint64 c : contatori) {
        Query q(db);
        // The counter is bound after the values of `prima`, so its placeholder must be the last in
        // the statement. For spostaCampi the order is dx, dy, layout name, counter.
        if (!q.esegui(sql, QVariantList(prima) << c))
            return fallito(db);
    }
    return t.commit();
}

// Columns and the values written into them, in order.
using Valori = QList<std::pair<QString, QVariant>>;

// The quoted columns, each followed by `dopo`, joined.
QString elencoColonne(const Valori &valori, const QString &dopo, const QString &separatore)
{
    // Columns X and Y with " = ?" and ", " give "X" = ?, "Y" = ?, the SET part of an update. An
    // empty `dopo` gives the plain column list of an insert.
    QStringList parti;
    for (const auto &v : valori)
        parti << DialettoSql::id(v.first) + dopo;
    return parti.join(separatore);
}

QVariantList soliValori(const Valori &valori)
{
    // Walks the list in the same order as elencoColonne, which is what matches each value to its
    // placeholder.
    QVariantList out;
    for (const auto &v : valori)
        out << v.second;
    return out;
}

bool inserisci(DatabaseAzienda &db, const QString &tabella, const Valori &valori)
{
    Query q(db);
    // One question mark is written per column, so three columns give "?, ?, ?". All the parts go
    // in through a single arg call, so a percent sign in one of them is not taken for a place
    // marker.
    return q.esegui(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(tabella,
                             elencoColonne(valori, {}, QStringLiteral(", ")),
                             QStringList(valori.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                    soliValori(valori));
}

// The row of the key rewritten.
bool aggiorna(DatabaseAzienda &db, const QString &tabella, const Valori &valori, const Valori &chiave)
{
    Query q(db);
    // The new values are bound before the key because SET precedes WHERE in the statement. An
    // update that matches no row is still a success for SQL, so callers check first that the row
    // exists.
    return q.esegui(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                        .arg(tabella,
                             elencoColonne(valori, QStringLiteral(" = ?"), QStringLiteral(", ")),
                             elencoColonne(chiave, QStringLiteral(" = ?"), QStringLiteral(" AND "))),
                    soliValori(valori) + soliValori(chiave));
}

// The element's row, current in q; false when there is none.
bool leggiElemento(Query &q, const QString &tabella, const QString &nomeStampa, qint64 contatore)
{
    // All columns are fetched because the readers pick theirs by name, and which ones they need
    // depends on the kind of element.
    return q.esegui(QStringLiteral("SELECT * FROM %1 WHERE \"NomeStampa\" = ? AND \"Contatore\" = ?").arg(tabella),
                    {nomeStampa, contatore})
           && q.next();
}

bool esisteElemento(DatabaseAzienda &db, const QString &tabella, const QString &nomeStampa, qint64 contatore)
{
    Query q(db);
    return leggiElemento(q, tabella, nomeStampa, contatore);
}

// The character settings that fields and graphic objects share.
template<class Elemento>
void leggiCarattere(const Query &q, Elemento &e)
{
    // A row with no font set falls back to Courier New, size 9. Only NULL triggers this, so a
    // stored size of 0 comes back as 0.
    e.NomeCarattere = testo(q, QStringLiteral("NomeCarattere"), QStringLiteral("Courier New"));
    e.Dimensione = numero(q, QStringLiteral("Dimensione"), 9);
    e.Grassetto = q.flag(QStringLiteral("Grassetto"));
    e.Italico = q.flag(QStringLiteral("Italico"));
    e.Allineamento = int(q.intero(QStringLiteral("Allineamento")));
}

// The columns each kind of element has of its own.
void leggiProprie(const Query &q, CampoStampaParametrica &c)
{
    c.nomeCampo = q.testo(QStringLiteral("nomeCampo"));
    c.X = q.numero(QStringLiteral("X"));
    c.Y = q.numero(QStringLiteral("Y"));
    // For a field these are the width and height of its text box, not a second corner; the preview
    // uses them only when CampoTextbox is set.
    c.X2 = q.numero(QStringLiteral("X2"));
    c.Y2 = q.numero(QStringLiteral("Y2"));
    c.CampoTextbox = q.flag(QStringLiteral("CampoTextbox"));
    c.CampoCorpo = q.flag(QStringLiteral("CampoCorpo"));
    c.Lunghezza = q.intero(QStringLiteral("Lunghezza"));
    c.Maschera = q.testo(QStringLiteral("Maschera"));
    c.CarattereBarcode39 = q.flag(QStringLiteral("CarattereBarcode39"));
    c.NascondiZero = q.flag(QStringLiteral("NascondiZero"));
}

void leggiProprie(const Query &q, GraficaStampaParametrica &g)
{
    g.TipoOggetto = q.testo(QStringLiteral("TipoOggetto"));
    g.X1 = q.numero(QStringLiteral("X1"));
    g.Y1 = q.numero(QStringLiteral("Y1"));
    // The meaning depends on the type. For REGIONE, RETTANGOLO and LINEA this is the opposite
    // corner or end, measured from the page origin like X1 and Y1; for TEXTBOX it is the width and
    // height.
    g.X2 = q.numero(QStringLiteral("X2"));
    g.Y2 = q.numero(QStringLiteral("Y2"));
    g.ColoreRiempimento = q.intero(QStringLiteral("ColoreRiempimento"));
    g.Testo = q.testo(QStringLiteral("Testo"));
}

// A layout's field or graphic object by its counter; nullopt when there is none.
template<class Elemento>
std::optional<Elemento> leggiRigaElemento(DatabaseAzienda &db,
                                          const QString &tabella,
                                          const QString &nomeStampa,
                                          qint64 contatore)
{
    Query q(db);
    if (!leggiElemento(q, tabella, nomeStampa, contatore))
        return std::nullopt;
    Elemento e;
    e.Contatore = q.intero(QStringLiteral("Contatore"));
    // The overload is chosen by the type of the element, so a new kind of element needs its own
    // leggiProprie and the fields that leggiCarattere fills.
    leggiProprie(q, e);
    leggiCarattere(q, e);
    return e;
}

// The counter the target gave the row just added (counters only grow).
qint64 ultimoContatore(DatabaseAzienda &db, const QString &tabella, const QString &nomeStampa)
{
    Query q(db);
    // Right only straight after the insert and in the same transaction, when the new row holds the
    // layout's highest counter. Without rows MAX gives NULL, which is read as 0.
    if (!q.esegui(QStringLiteral("SELECT MAX(\"Contatore\") FROM %1 WHERE \"NomeStampa\" = ?").arg(tabella),
                  {nomeStampa})
        || !q.next())
        return 0;
    return q.valore(0).toLongLong();
}

// A layout's field or graphic object: a new one (counter 0, or a counter no longer there) is
// added and gets its counter back; an existing one is rewritten.
bool salvaElemento(
    DatabaseAzienda &db, const QString &tabella, const QString &nomeStampa, qint64 &contatore, const Valori &valori)
{
    // The lookup, the write and the reading of the new counter share one transaction, so they all
    // see the same state of the table.
    TransazioneAzienda t(db);
    if (!t.valida())
        return fallito(db);
    const QString nome = QStringLiteral("NomeStampa");
    // Counter 0 means not yet saved, so the lookup is skipped. A counter whose row has been
    // deleted in the meantime also leads to an insert, and the element then gets a new number.
    if (contatore == 0 || !esisteElemento(db, tabella, nomeStampa, contatore)) {
        // The counter is left out of the inserted columns because the database assigns it.
        if (!inserisci(db, tabella, valori + Valori{{nome, nomeStampa}}))
            return fallito(db);
        // `contatore` refers to the caller's own element, so the next save of the same object
        // updates this row and does not add a second one.
        contatore = ultimoContatore(db, tabella, nomeStampa);
    } else if (!aggiorna(db, tabella, valori, {{nome, nomeStampa}, {QStringLiteral("Contatore"), contatore}})) {
        return fallito(db);
    }
    return t.commit() || fallito(db);
}

QList<VoceElemento> vociElementi(DatabaseAzienda &db,
                                 const QString &tabella,
                                 const QString &colonne,
                                 const QString &nomeStampa,
                                 const std::function<QString(qint64 contatore, const Query &q)> &voce)
{
    QList<VoceElemento> out;
    Query q(db);
    // `colonne` must name each column that `voce` reads; the counter is added here. Since counters
    // grow, the entries come in the order in which the elements were added.
    if (!q.esegui(QStringLiteral("SELECT \"Contatore\", %1 FROM %2 WHERE \"NomeStampa\" = ? ORDER BY \"Contatore\"")
                      .arg(colonne, tabella),
                  {nomeStampa}))
        return out;
    while (q.next()) {
        const qint64 contatore = q.intero(QStringLiteral("Contatore"));
        out.append({contatore, voce(contatore, q)});
    }
    return out;
}

bool eliminaElementi(DatabaseAzienda &db,
                     const QString &tabella,
                     const QString &nomeStampa,
                     const QList<qint64> &contatori)
{
    // The layout name fills the first placeholder and perOgni adds each counter for the second, so
    // an element is deleted only within its own layout.
    return perOgni(db,
                   QStringLiteral("DELETE FROM %1 WHERE \"NomeStampa\" = ? AND \"Contatore\" = ?").arg(tabella),
                   contatori,
                   {nomeStampa});
}

// A marked element of the preview: one of several selected, else the current one.
bool segnato(qint64 contatore, qint64 attivo, const QSet<qint64> &selezione)
{
    // A selection of a single element is ignored in favour of the current one: with selection {7}
    // and current 3, element 3 is marked. With {7, 9} and current 3, only 7 and 9 are. A current
    // counter of 0 marks nothing.
    return selezione.size() > 1 ? selezione.contains(contatore) : contatore == attivo && contatore != 0;
}

// The print margins of Velograf.ini, in twips; a missing or non-positive one is 0.3 cm.
double margine(const QString &chiave)
{
    // There are about 567 twips in a centimetre, so 1.5 cm becomes 850.5, and the fallback of 0.3
    // cm is 170.1.
    const double cm = NumNullToZero(GetKeyIni(FileVelograf(), chiave, true));
    return cm > 0 ? cm * 567 : 170.1;
}

void grip(clsVelograf &s, double x, double y)
{
    // Draws a box two units wide centred on the point. The surface's pen colour, line style and
    // fill style are saved and put back, so the element drawn next keeps the settings its caller
    // chose.
    SuperficieStampa &sup = s.OggettoPrinter;
    const QRgb pennello = sup.colorePennello;
    const int stile = sup.stileLinea;
    const int riempimento = sup.stileRiempimento;
    sup.stileLinea = 0;
    s.DrawLine(x - 1, y - 1, x + 1, y + 1, qRgb(2, 0, 0), QStringLiteral("B"));
    sup.colorePennello = pennello;
    sup.stileLinea = stile;
    sup.stileRiempimento = riempimento;
}

} // namespace

GestioneStampeParametriche::GestioneStampeParametriche(DatabaseAzienda &db)
    : m_db(db)
{}

bool GestioneStampeParametriche::stessoNome(const QString &a, const QString &b)
{
    // Uses the comparison kept with the SQLite functions instead of ==. duplica relies on it to
    // recognise a source and a target that count as the same name even when spelled differently.
    return FunzioniSqlite::confronta(a, b) == 0;
}

bool GestioneStampeParametriche::nomeRiservato(const QString &nome)
{
    // The match is exact, including case: "ddt" is not found in this list.
    static const QStringList riservati{QStringLiteral("DDT"),
                                       QStringLiteral("FATTURA_IMM"),
                                       QStringLiteral("FATTURA_ACC"),
                                       QStringLiteral("ORDINE"),
                                       QStringLiteral("IMPEGNO"),
                                       QStringLiteral("PRIVACY"),
                                       QStringLiteral("PREVENTIVO"),
                                       QStringLiteral("CIRCOLARE")};
    return riservati.contains(nome);
}

bool GestioneStampeParametriche::nomeRiservatoNuovo(const QString &nome)
{
    // Shorter than the list in nomeRiservato: PRIVACY, PREVENTIVO and CIRCOLARE are reserved there
    // but pass this check. A change to the first five names belongs in both lists.
    static const QStringList riservati{QStringLiteral("DDT"),
                                       QStringLiteral("FATTURA_IMM"),
                                       QStringLiteral("FATTURA_ACC"),
                                       QStringLiteral("ORDINE"),
                                       QStringLiteral("IMPEGNO")};
    return riservati.contains(nome);
}

QString GestioneStampeParametriche::voceCampo(qint64 contatore, const QString &nomeCampo)
{
    QString c = QString::number(contatore);
    QString n = nomeCampo;
    // The line has fixed columns: 4 characters for the counter, a space, then 40 for the name.
    return AllineaTestoSinistra(c, 4) + QLatin1Char(' ') + AllineaTestoSinistra(n, 40);
}

QString GestioneStampeParametriche::voceGrafica(qint64 contatore, const QString &tipo, const QString &testo)
{
    QString c = QString::number(contatore);
    QString t = tipo;
    QString x = testo;
    // No space separates the type from the text. The type's column is ten wide, exactly the length
    // of RETTANGOLO, the longest type the preview draws.
    return AllineaTestoSinistra(c, 4) + QLatin1Char(' ') + AllineaTestoSinistra(t, 10) + AllineaTestoSinistra(x, 10);
}

QString GestioneStampeParametriche::descrizioneTipo(int tipoStampa)
{
    switch (tipoStampa) {
    case 0:
        return QStringLiteral("0 = Documenti di trasporto");
    case 1:
        return QStringLiteral("1 = Fatture");
    case 2:
        return QStringLiteral("2 = Ordini/Impegni/Preventivi");
    // Any other number, negative ones included, is shown as generic.
    default:
        return QStringLiteral("X = Generica");
    }
}

QStringList GestioneStampeParametriche::elencoStampe()
{
    return ElencoStampeParametriche(m_db);
}

QList<VoceElemento> GestioneStampeParametriche::vociCampi(const QString &nomeStampa)
{
    return vociElementi(m_db, kCampi, QStringLiteral("\"nomeCampo\""), nomeStampa, [](qint64 contatore, const Query &q) {
        return voceCampo(contatore, q.testo(QStringLiteral("nomeCampo")));
    });
}

QList<VoceElemento> GestioneStampeParametriche::vociGrafica(const QString &nomeStampa)
{
    return vociElementi(m_db,
                        kGrafica,
                        QStringLiteral("\"TipoOggetto\", \"Testo\""),
                        nomeStampa,
                        [](qint64 contatore, const Query &q) {
                            // Both columns read here have to appear in the column list passed
                            // above.
                            return voceGrafica(contatore,
                                               q.testo(QStringLiteral("TipoOggetto")),
                                               q.testo(QStringLiteral("Testo")));
                        });
}

QStringList GestioneStampeParametriche::campiDisponibili(int tipoStampa)
{
    QStringList out;
    Query q(m_db);
    // These names come from a separate table shared by all layouts of a type, which
    // aggiornaDalTemplate refreshes. A failed query gives an empty list, just like a type without
    // fields.
    if (!q.esegui(QStringLiteral("SELECT \"nomeCampo\" FROM \"Stampe parametriche campi disponibili\" "
                                 "WHERE \"TipoStampa\" = ? ORDER BY \"nomeCampo\""),
                  {tipoStampa}))
        return out;
    while (q.next())
        out << q.testo(QStringLiteral("nomeCampo"));
    return out;
}

std::optional<PaginaStampaParametrica> GestioneStampeParametriche::pagina(const QString &nomeStampa)
{
    Query q(m_db);
    // A failed query and a missing layout give the same nullopt, so the caller cannot tell them
    // apart.
    if (!q.esegui(QStringLiteral("SELECT * FROM %1 WHERE \"NomeStampa\" = ?").arg(kElenco), {nomeStampa}) || !q.next())
        return std::nullopt;
    PaginaStampaParametrica p;
    // Taken from the row, not from the argument, so the caller gets the name as it is stored.
    p.NomeStampa = q.testo(QStringLiteral("NomeStampa"));
    p.TipoStampa = int(q.intero(QStringLiteral("TipoStampa")));
    p.AltezzaPagina = q.numero(QStringLiteral("AltezzaPagina"));
    p.LarghezzaPagina = q.numero(QStringLiteral("LarghezzaPagina"));
    p.OrigineX = q.numero(QStringLiteral("OrigineX"));
    p.OrigineY = q.numero(QStringLiteral("OrigineY"));
    p.InizioCorpo = q.numero(QStringLiteral("InizioCorpo"));
    p.incrementoCorpo = q.numero(QStringLiteral("incrementoCorpo"));
    p.RigheCorpo = q.intero(QStringLiteral("RigheCorpo"));
    // The one page value with a default of its own: NULL becomes 58.
    p.larghezzaDescrizione = numero(q, QStringLiteral("larghezzaDescrizione"), 58);
    p.NoRiga2Corpo = q.flag(QStringLiteral("NoRiga2Corpo"));
    p.DesEstesaACorpo = q.flag(QStringLiteral("DesEstesaACorpo"));
    return p;
}

bool GestioneStampeParametriche::salvaPagina(const PaginaStampaParametrica &p)
{
    TransazioneAzienda t(m_db);
    if (!t.valida())
        return fallito(m_db);
    // The layout name is kept apart from these values, so an update never changes it: saving a
    // page under another name writes another layout's row and leaves the first alone.
    const Valori valori{{QStringLiteral("TipoStampa"), p.TipoStampa},
                        {QStringLiteral("AltezzaPagina"), p.AltezzaPagina},
                        {QStringLiteral("LarghezzaPagina"), p.LarghezzaPagina},
                        {QStringLiteral("OrigineX"), p.OrigineX},
                        {QStringLiteral("OrigineY"), p.OrigineY},
                        {QStringLiteral("RigheCorpo"), p.RigheCorpo},
                        {QStringLiteral("InizioCorpo"), p.InizioCorpo},
                        {QStringLiteral("incrementoCorpo"), p.incrementoCorpo},
                        {QStringLiteral("NoRiga2Corpo"), p.NoRiga2Corpo ? 1 : 0},
                        {QStringLiteral("DesEstesaACorpo"), p.DesEstesaACorpo ? 1 : 0},
                        {QStringLiteral("larghezzaDescrizione"), p.larghezzaDescrizione}};
    const Valori chiave{{QStringLiteral("NomeStampa"), p.NomeStampa}};
    // The existence check runs inside the transaction, next to the write it decides. An insert
    // needs the key among its columns, while an update uses it only to find the row.
    const bool scritta = EsisteStampaParametrica(m_db, p.NomeStampa) ? aggiorna(m_db, kElenco, valori, chiave)
                                                                     : inserisci(m_db, kElenco, valori + chiave);
    if (!scritta)
        return fallito(m_db);
    return t.commit() || fallito(m_db);
}

std::optional<CampoStampaParametrica> GestioneStampeParametriche::campo(const QString &nomeStampa, qint64 contatore)
{
    return leggiRigaElemento<CampoStampaParametrica>(m_db, kCampi, nomeStampa, contatore);
}

std::optional<GraficaStampaParametrica> GestioneStampeParametriche::grafica(const QString &nomeStampa, qint64 contatore)
{
    return leggiRigaElemento<GraficaStampaParametrica>(m_db, kGrafica, nomeStampa, contatore);
}

bool GestioneStampeParametriche::salvaCampo(const QString &nomeStampa, CampoStampaParametrica &c)
{
    // The element is passed by non-const reference because its Contatore is filled in when the row
    // is new. The flags are written as 1 or 0, and anteprima selects on CampoCorpo by comparing it
    // with 0.
    return salvaElemento(m_db,
                         kCampi,
                         nomeStampa,
                         c.Contatore,
                         // An empty name is stored as an empty text: the name is part of the key.
                         {{QStringLiteral("nomeCampo"), c.nomeCampo.isNull() ? QStringLiteral("") : c.nomeCampo},
                          {QStringLiteral("X"), c.X},
                          {QStringLiteral("Y"), c.Y},
                          {QStringLiteral("X2"), c.X2},
                          {QStringLiteral("Y2"), c.Y2},
                          {QStringLiteral("CampoTextbox"), c.CampoTextbox ? 1 : 0},
                          {QStringLiteral("CampoCorpo"), c.CampoCorpo ? 1 : 0},
                          {QStringLiteral("NomeCarattere"), c.NomeCarattere},
                          {QStringLiteral("Dimensione"), c.Dimensione},
                          {QStringLiteral("Grassetto"), c.Grassetto ? 1 : 0},
                          {QStringLiteral("Italico"), c.Italico ? 1 : 0},
                          {QStringLiteral("Allineamento"), c.Allineamento},
                          {QStringLiteral("Lunghezza"), c.Lunghezza},
                          {QStringLiteral("Maschera"), c.Maschera},
                          {QStringLiteral("CarattereBarcode39"), c.CarattereBarcode39 ? 1 : 0},
                          {QStringLiteral("NascondiZero"), c.NascondiZero ? 1 : 0}});
}

bool GestioneStampeParametriche::salvaGrafica(const QString &nomeStampa, GraficaStampaParametrica &g)
{
    // The type is stored without a check, but the preview draws only the six type names it loops
    // over, so a row with another type is saved and not shown.
    return salvaElemento(m_db,
                         kGrafica,
                         nomeStampa,
                         g.Contatore,
                         {{QStringLiteral("TipoOggetto"), g.TipoOggetto},
                          {QStringLiteral("X1"), g.X1},
                          {QStringLiteral("Y1"), g.Y1},
                          {QStringLiteral("X2"), g.X2},
                          {QStringLiteral("Y2"), g.Y2},
                          {QStringLiteral("ColoreRiempimento"), g.ColoreRiempimento},
                          {QStringLiteral("Testo"), g.Testo},
                          {QStringLiteral("NomeCarattere"), g.NomeCarattere},
                          {QStringLiteral("Dimensione"), g.Dimensione},
                          {QStringLiteral("Grassetto"), g.Grassetto ? 1 : 0},
                          {QStringLiteral("Italico"), g.Italico ? 1 : 0},
                          {QStringLiteral("Allineamento"), g.Allineamento}});
}

bool GestioneStampeParametriche::eliminaCampi(const QString &nomeStampa, const QList<qint64> &contatori)
{
    return eliminaElementi(m_db, kCampi, nomeStampa, contatori);
}

bool GestioneStampeParametriche::eliminaGrafica(const QString &nomeStampa, const QList<qint64> &contatori)
{
    return eliminaElementi(m_db, kGrafica, nomeStampa, contatori);
}

bool GestioneStampeParametriche::spostaCampi(const QString &nomeStampa,
                                             const QList<qint64> &contatori,
                                             double dx,
                                             double dy)
{
    // In SQL, NULL plus a number is NULL, so without COALESCE a field with no position could not
    // be moved. The shift is relative: running it twice moves the fields twice.
    return perOgni(m_db,
                   QStringLiteral("UPDATE %1 SET \"X\" = COALESCE(\"X\", 0) + ?, \"Y\" = COALESCE(\"Y\", 0) + ? "
                                  "WHERE \"NomeStampa\" = ? AND \"Contatore\" = ?")
                       .arg(kCampi),
                   contatori,
                   {dx, dy, nomeStampa});
}

bool GestioneStampeParametriche::spostaGrafica(
    const QString &nomeStampa, const QList<qint64> &contatori, double dx, double dy, bool nodo1, bool nodo2)
{
    // Each end moves only if its flag is set. A line from (10,10) to (50,10) with dx = 5 and only
    // nodo2 ends at (55,10) and keeps its start. For a TEXTBOX the second pair is a size, so nodo2
    // resizes the box and only nodo1 moves it.
    const double dx1 = nodo1 ? dx : 0, dy1 = nodo1 ? dy : 0;
    const double dx2 = nodo2 ? dx : 0, dy2 = nodo2 ? dy : 0;
    return perOgni(m_db,
                   QStringLiteral("UPDATE %1 SET \"X1\" = COALESCE(\"X1\", 0) + ?, \"Y1\" = COALESCE(\"Y1\", 0) + ?, "
                                  "\"X2\" = COALESCE(\"X2\", 0) + ?, \"Y2\" = COALESCE(\"Y2\", 0) + ? "
                                  "WHERE \"NomeStampa\" = ? AND \"Contatore\" = ?")
                       .arg(kGrafica),
                   contatori,
                   {dx1, dy1, dx2, dy2, nomeStampa});
}

// ---- Preview ------------------------------------------------------------------------------

void GestioneStampeParametriche::anteprima(
    const QString &nomeStampa, const OpzioniAnteprima &o, SuperficieStampa &sup, double &origineX, double &origineY)
{
    // An unknown layout is previewed with zero origin and zero sizes. Each zero dimension falls
    // back on its own to the A4 one, 11907 twips wide or 16839.9 high, so a page 10 cm wide with
    // no height becomes 10 by 29.7 cm.
    const PaginaStampaParametrica p = pagina(nomeStampa)
                                          .value_or(PaginaStampaParametrica{nomeStampa, 0, 0, 0, 0, 0, 0, 0, 0});
    // Handed back because everything below is drawn at its stored position plus this origin; the
    // caller needs it to relate a point on the sheet to the stored coordinates.
    origineX = p.OrigineX;
    origineY = p.OrigineY;
    // The reset drops what an earlier preview drew. It has to come before the margins and the
    // paper size, which it would otherwise wipe out.
    sup = SuperficieStampa();
    sup.margineSuperiore = margine(QStringLiteral("Margine superiore"));
    sup.margineInferiore = margine(QStringLiteral("Margine inferiore"));
    sup.margineDestro = margine(QStringLiteral("Margine destro"));
    sup.margineSinistro = margine(QStringLiteral("Margine sinistro"));
    // A page of no size cannot be shown: an A4 sheet stands in.
    sup.carta = QSizeF(p.LarghezzaPagina > 0 ? p.LarghezzaPagina * 567 : 21 * 567,
                       p.AltezzaPagina > 0 ? p.AltezzaPagina * 567 : 29.7 * 567);
    // Works on the caller's surface, so pen colour and line style set directly on `sup` apply to
    // what is drawn through `s`.
    clsVelograf s(sup);
    const double ox = p.OrigineX, oy = p.OrigineY;

    if (o.mostraGrafica) {
        // The order of the types is the order of painting: pictures and filled regions go first,
        // so they cannot cover frames, lines and texts. Within a type the counter decides, and the
        // later element lies on top.
        for (const QString &tipo : {QStringLiteral("IMMAGINE"),
                                    QStringLiteral("REGIONE"),
                                    QStringLiteral("RETTANGOLO"),
                                    QStringLiteral("LINEA"),
                                    QStringLiteral("TESTO"),
                                    QStringLiteral("TEXTBOX")}) {
            Query q(m_db);
            // A failed query ends the graphics, but the fields are still drawn afterwards.
            if (!q.esegui(QStringLiteral("SELECT * FROM %1 WHERE \"NomeStampa\" = ? AND \"TipoOggetto\" = ? "
                                         "ORDER BY \"Contatore\"")
                              .arg(kGrafica),
                          {nomeStampa, tipo}))
                break;
            while (q.next()) {
                const qint64 contatore = q.intero(QStringLiteral("Contatore"));
                const bool marcato = segnato(contatore, o.graficaAttiva, o.graficaSelezionata);
                const QRgb colore = marcato ? qRgb(255, 0, 0) : qRgb(0, 0, 0);
                // Set again for each object, because the previous one may have been marked and
                // left its red colour and line style behind.
                sup.colorePennello = colore;
                sup.stileLinea = marcato ? 1 : 0;
                s.setTextColor(colore);
                const double x1 = ox + q.numero(QStringLiteral("X1")), y1 = oy + q.numero(QStringLiteral("Y1"));
                // The origin is not added here because only some types use this pair as a point.
                // With origin 5, X1 = 10 and X2 = 40, a region spans 15 to 45, while a text box
                // starts at 15 and is 40 wide, ending at 55.
                const double x2 = q.numero(QStringLiteral("X2")), y2 = q.numero(QStringLiteral("Y2"));
                if (tipo == QLatin1String("IMMAGINE")) {
                    const QImage img = ImmagineGraficaStampa(q.testo(QStringLiteral("Testo")));
                    // A picture that cannot be obtained is skipped; its grip is still drawn when
                    // grips are on, so the object can be located.
                    if (!img.isNull())
                        s.PaintPicture(img, x1, y1, x2, y2);
                } else if (tipo == QLatin1String("REGIONE")) {
                    s.DrawLine(x1,
                               y1,
                               ox + x2,
                               oy + y2,
                               ColoreGraficaStampa(q.intero(QStringLiteral("ColoreRiempimento"))),
                               QStringLiteral("BF"));
                    // The fill keeps the region's own colour even when marked, so the red outline
                    // drawn over it is what shows the selection.
                    if (marcato)
                        s.DrawLine(x1, y1, ox + x2, oy + y2, colore, QStringLiteral("B"));
                } else if (tipo == QLatin1String("RETTANGOLO")) {
                    s.DrawLine(x1, y1, ox + x2, oy + y2, colore, QStringLiteral("B"));
                } else if (tipo == QLatin1String("LINEA")) {
                    s.DrawLine(x1, y1, ox + x2, oy + y2, colore);
                } else if (tipo == QLatin1String("TESTO")) {
                    s.setCurrentX(x1);
                    s.setCurrentY(y1);
                    ImpostaCarattereGrafica(s, q);
                    s.DrawText(q.testo(QStringLiteral("Testo")));
                } else {
                    // The alignment stays in `s` from one box to the next, so it is saved here and
                    // restored after drawing.
                    const long allineamento = s.TextBoxAlign();
                    s.setTextColor(marcato ? colore : qRgb(0, 0, 0));
                    const int a = int(q.intero(QStringLiteral("Allineamento")));
                    // The stored value is passed on unchanged when it lies between 0 and 2; with
                    // any other value the box keeps the current alignment. Fields number their
                    // alignments differently and are converted further below.
                    if (a >= 0 && a <= 2)
                        s.setTextBoxAlign(a);
                    s.setBrushStyle(1);
                    ImpostaCarattereGrafica(s, q);
                    s.DrawTextBox(q.testo(QStringLiteral("Testo")), x1, y1, x2, y2, false);
                    s.setTextBoxAlign(allineamento);
                }
                if (o.gripGrafica) {
                    grip(s, x1, y1);
                    if (tipo == QLatin1String("TEXTBOX")) {
                        // grip has just put back the line style of a marked object, so it is reset
                        // to 0 for the grey frame that shows the extent of the box.
                        sup.stileLinea = 0;
                        s.DrawLine(x1, y1, x1 + x2, y1 + y2, qRgb(192, 192, 192), QStringLiteral("B"));
                    }
                }
            }
        }
    }

    // Fields come after all the graphics and so lie on top of them.
    if (o.mostraCampi) {
        // The first pass draws the fields placed once on the page, the second those repeated on
        // each body row. A NULL in CampoCorpo satisfies neither comparison, so such a field
        // appears in neither pass.
        for (int corpo = 0; corpo < 2; ++corpo) {
            Query q(m_db);
            if (!q.esegui(QStringLiteral("SELECT * FROM %1 WHERE \"NomeStampa\" = ? AND \"CampoCorpo\" %2 0 "
                                         "ORDER BY \"Contatore\"")
                              .arg(kCampi, corpo ? QStringLiteral("<>") : QStringLiteral("=")),
                          {nomeStampa}))
                break;
            while (q.next()) {
                const qint64 contatore = q.intero(QStringLiteral("Contatore"));
                const bool marcato = segnato(contatore, o.campoAttivo, o.campiSelezionati);
                const QRgb colore = marcato ? qRgb(0, 255, 0) : qRgb(0, 0, 0);
                // The last graphic object may have been marked and left line style 1 on the
                // surface.
                sup.stileLinea = 0;
                const double x = ox + q.numero(QStringLiteral("X"));
                // A body field's Y counts from the start of the body. The grip goes at this point,
                // one increment above the first row of text, and is drawn once however many rows
                // there are.
                const double y = oy + (corpo ? p.InizioCorpo : 0) + q.numero(QStringLiteral("Y"));
                if (marcato || o.gripCampi)
                    grip(s, x, y);
                sup.colorePennello = colore;
                s.setTextColor(colore);
                // There is no data in a preview, so each field prints its own name. NoName appears
                // only for NULL; a name saved as empty text prints as empty.
                QString t = testo(q, QStringLiteral("nomeCampo"), QStringLiteral("NoName"));
                if (!q.testo(QStringLiteral("Maschera")).isEmpty())
                    t = FormattaConMaschera(TrimSpazi(t), q.testo(QStringLiteral("Maschera")));
                // Code 39 starts and ends with an asterisk. They are added after the mask so that
                // the mask formats only the name.
                if (q.flag(QStringLiteral("CarattereBarcode39")))
                    t = QLatin1Char('*') + t + QLatin1Char('*');
                const int lunghezza = int(q.intero(QStringLiteral("Lunghezza")));
                const int allineamento = int(q.intero(QStringLiteral("Allineamento")));
                const bool casella = q.flag(QStringLiteral("CampoTextbox"));
                const double w = q.numero(QStringLiteral("X2")), h = q.numero(QStringLiteral("Y2"));
                QList<double> posizioni;
                // Body rows count from 1, so the first is already one increment down. With origin
                // 0, body start 100, Y = 2, increment 5 and 3 rows, the texts are at 107, 112 and
                // 117. With no rows nothing is printed for the field.
                if (!corpo)
                    posizioni << y;
                else
                    for (qint64 i = 1; i <= p.RigheCorpo; ++i)
                        posizioni << y + double(i) * p.incrementoCorpo;
                for (double py : posizioni) {
                    s.setCurrentX(x);
                    s.setCurrentY(py);
                    ImpostaCarattereGrafica(s, q);
                    if (!casella) {
                        QString r = TrimSpazi(t);
                        // Codes 1, 2 and 3 align the trimmed text left, right or centred within
                        // Lunghezza characters. Any other code prints the text untrimmed and
                        // ignores the length.
                        switch (allineamento) {
                        case 1:
                            s.DrawText(AllineaTestoSinistra(r, lunghezza));
                            break;
                        case 2:
                            s.DrawText(AllineaTestoDestra(r, lunghezza));
                            break;
                        case 3:
                            s.DrawText(AllineaTestoCentro(r, lunghezza));
                            break;
                        default:
                            s.DrawText(t);
                        }
                        continue;
                    }
                    const long a = s.TextBoxAlign();
                    // Fields count alignments from 1 and text boxes from 0, so a field's 2 (right)
                    // becomes 1 and its 3 (centre) becomes 2. Everything else, 1 included, becomes
                    // 0.
                    s.setTextBoxAlign(allineamento == 2 ? 1 : allineamento == 3 ? 2 : 0);
                    s.setBrushStyle(1);
                    s.DrawTextBox(TrimSpazi(t), x, py, w, h, false);
                    s.setTextBoxAlign(a);
                    if (o.gripCampi) {
                        s.DrawLine(x, py, x + w, py + h, qRgb(192, 192, 192), QStringLiteral("B"));
                        // After the grey frame the field's own colour goes back on the pen, so the
                        // next body row does not start from grey.
                        sup.colorePennello = colore;
                    }
                }
            }
        }
    }
    // Comes last, once all the graphics and fields are on the surface.
    sup.terminaDocumento();
}

// ---- Copies --------------------------------------------------------------------------------

bool GestioneStampeParametriche::duplica(const QString &nomeStampa, const QString &nuovoNome)
{
    // Deleting the target would delete the source itself.
    if (stessoNome(nomeStampa, nuovoNome))
        return false;
    // The old target is deleted and the copy made in one transaction, so if the copy fails the
    // deletion is not committed.
    TransazioneAzienda t(m_db);
    if (!t.valida() || !EliminaStampaParametrica(m_db, nuovoNome)
        || !CopiaStampaParametrica(m_db, m_db, nomeStampa, nuovoNome))
        return false;
    return t.commit() || fallito(m_db);
}

int GestioneStampeParametriche::importa(DatabaseAzienda &origine, const QStringList &nomi)
{
    int copiate = 0;
    // Each layout has its own transaction, so one that fails does not undo those already copied.
    // Names refused or failed are skipped, and the caller can tell only by comparing the returned
    // count with the length of the list.
    for (const QString &nome : nomi) {
        const bool esiste = EsisteStampaParametrica(m_db, nome);
        if (esiste) {
            avvisi().cursoreAttesa(false);
            avvisi().beep();
            // No is the preset answer: the existing layout is replaced only after an explicit Yes.
            if (avvisi().domanda(QStringLiteral("La stampa ") + nome
                                     + QStringLiteral(" è già esistente.\nVuoi sovrascriverla?"),
                                 QStringLiteral("Importa stampe parametriche"),
                                 Avvisi::Pulsanti::SiNo,
                                 Avvisi::Icona::Domanda,
                                 Avvisi::Risposta::No)
                != Avvisi::Risposta::Si)
                continue;
        }
        // Opened after the answer, so no transaction is held on the database while the question
        // waits for the user.
        TransazioneAzienda t(m_db);
        if (!t.valida() || (esiste && !EliminaStampaParametrica(m_db, nome))
            || !CopiaStampaParametrica(origine, m_db, nome))
            continue;
        if (t.commit())
            ++copiate;
    }
    return copiate;
}

bool GestioneStampeParametriche::apriCopia(const QString &file,
                                           const QString &password,
                                           QTemporaryDir &cartella,
                                           DatabaseAzienda &db)
{
    // The database is opened from a copy, so nothing done through the connection reaches the
    // original file. The folder belongs to the caller and must outlive the connection, because
    // QTemporaryDir deletes its content when destroyed.
    const QString copia = cartella.filePath(QStringLiteral("copia.mdb"));
    // QFile::copy refuses to overwrite, so a copy left by an earlier call in the same folder has
    // to go first.
    QFile::remove(copia);
    if (!cartella.isValid() || !QFile::copy(file, copia))
        return false;
    // QFile::copy carries over the permissions of the source; without this, a read-only file would
    // give a copy that cannot be written.
    QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
    ParametriConnessione p;
    p.percorso = copia;
    p.password = password;
    return db.apri(p);
}

bool GestioneStampeParametriche::aggiornaDalTemplate(const QString &titolo)
{
    const QString modello = Ambiente::percorsoTemplate();
    if (!EsisteFileApribile(modello))
        return false;
    // Declared before the database on purpose: objects are destroyed in reverse order, so the
    // connection goes before its folder is deleted.
    QTemporaryDir cartella;
    DatabaseAzienda origine;
    if (!apriCopia(modello, {}, cartella, origine))
        return false;
    avvisi().barraStato(QStringLiteral("Aggiornamento dei campi disponibili per la stampa ... "));
    // The list of available fields is refreshed on each run, whether or not the company already
    // has layouts. If that fails, the standard layouts are not offered.
    if (!AggiornaCampiDisponibiliStampe(origine, m_db))
        return false;
    // Nothing is offered when the template has no layout to give.
    if (IsElencoStampeParametricheVuoto(m_db) && !IsElencoStampeParametricheVuoto(origine)) {
        avvisi().cursoreAttesa(false);
        // Yes is preset here, unlike in importa, since this point is reached only when there is no
        // layout to overwrite.
        if (avvisi().domanda(QStringLiteral("Le tabelle con le stampe parametriche risultano vuote, trasferisco le "
                                            "stampe parametriche standard?"),
                             titolo,
                             Avvisi::Pulsanti::SiNo,
                             Avvisi::Icona::Domanda,
                             Avvisi::Risposta::Si)
            == Avvisi::Risposta::Si) {
            avvisi().cursoreAttesa(true);
            avvisi().barraStato(QStringLiteral("Trasferimento delle stampe standard in corso... "));
            const bool ok = CopiaTutteStampeParametriche(origine, m_db);
            // Switched off before the result is tested, so the wait cursor does not stay on when
            // the transfer fails.
            avvisi().cursoreAttesa(false);
            if (!ok)
                return false;
        }
    }
    // Declining the standard layouts, or having none to offer, is still a success, because the
    // available fields have been updated.
    return true;
}
