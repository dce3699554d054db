/*
 * Stores, copies, backs up and draws print layouts kept in database tables: a page row, the placed
 * fields and the graphic objects, tied together by NomeStampa. Drawing reads the objects or the
 * placements of a field, adds the layout's origin and sends them to clsVelograf; the page row and
 * graphics go through MemoriaLetture, the fields are queried at each call. Changes to the tables
 * run in one transaction each, so a layout is not left half written. The column lists serve both
 * the reading and the writing side of copies, backups and restores.
 */
#include "printing/modStampeParametriche.h"

#include "controls/ConversioniCampi.h"
#include "core/Avvisi.h"
#include "core/ControlliCodici.h"
#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/MemoriaLetture.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"

#include <QHash>
#include <QImage>
#include <QSqlRecord>

namespace {

// These names carry their SQL quotes because they are pasted into statements as they are.
const QString kElenco = QStringLiteral("\"Stampe parametriche elenco\"");
const QString kCampi = QStringLiteral("\"Stampe parametriche campi\"");
const QString kGrafica = QStringLiteral("\"Stampe parametriche grafica\"");
const QString kCampiBak = QStringLiteral("\"Stampe parametriche campi bak\"");
const QString kGraficaBak = QStringLiteral("\"Stampe parametriche grafica bak\"");

// A layout's text is printed at its place and never opens a page: one placed below the paper
// is cut by it, and the texts after it stay on the page they belong to.
void testoAlSuoPosto(clsVelograf &s, const QString &testo)
{
    // The setting is put back as it was found, not simply switched on, so a caller that had turned
    // it off keeps it off.
    SuperficieStampa &p = s.OggettoPrinter;
    const bool automatica = p.paginaAutomatica;
    p.paginaAutomatica = false;
    s.DrawText(testo);
    p.paginaAutomatica = automatica;
}

QString elencoColonne(const QStringList &colonne)
{
    QStringList out;
    for (const auto &c : colonne)
        out << DialettoSql::id(c);
    return out.join(QStringLiteral(", "));
}

// The column of the current row, the default when Null; a missing column is the caller's fault
// and is logged by Query.
// A row kept from a run's first read (MemoriaLetture) reads as the query it came from.
QVariant valoreDi(const Query &q, const QString &colonna)
{
    return q.valore(colonna);
}
QVariant valoreDi(const QSqlRecord &r, const QString &colonna)
{
    // A record gives an invalid QVariant for a column it does not have. That counts as null, so
    // the callers below fall back to their default.
    return r.value(colonna);
}

// Works on a live Query or a kept QSqlRecord through the two valoreDi overloads. The default
// replaces Null only: a stored zero or empty text is returned as it is.
template<class Riga>
QVariant valoreCampo(const Riga &q, const QString &colonna, const QVariant &predefinito)
{
    const QVariant v = valoreDi(q, colonna);
    return v.isNull() ? predefinito : v;
}

// A text that is not a number gives 0, not the default, which is for Null alone.
template<class Riga>
double numero(const Riga &q, const QString &colonna, double predefinito = 0)
{
    const QVariant v = valoreDi(q, colonna);
    return v.isNull() ? predefinito : v.toDouble();
}

// Anything other than zero is true, so 1 and -1 mean the same. The SQL in this file tests its
// flags with <> 0 in the same way.
template<class Riga>
bool flag(const Riga &q, const QString &colonna, bool predefinito = false)
{
    const QVariant v = valoreDi(q, colonna);
    return v.isNull() ? predefinito : v.toLongLong() != 0;
}

template<class Riga>
QString testo(const Riga &q, const QString &colonna, const QString &predefinito = {})
{
    const QVariant v = valoreDi(q, colonna);
    return v.isNull() ? predefinito : v.toString();
}

// The layout's page row; nullopt when it does not exist (or was not read). A print run reads
// it once while a MemoriaLetture is open: nothing of the run writes the layouts.
std::optional<QSqlRecord> rigaElenco(DatabaseAzienda &db, const QString &nomeStampa)
{
    // The record holds its own copy of the values and stays usable after the query is gone. The
    // key joins a prefix and the layout name, so that this entry cannot be taken for the graphics
    // of the same layout.
    return MemoriaLetture::unaVolta(db,
                                    MemoriaLetture::Ambito::Stampe,
                                    QStringLiteral("StampaParametricaElenco\x01") + nomeStampa,
                                    [&]() -> std::optional<QSqlRecord> {
                                        Query q(db);
                                        if (q.esegui(QStringLiteral("SELECT * FROM %1 WHERE \"NomeStampa\" = ?")
                                                         .arg(kElenco),
                                                     {nomeStampa})
                                            && q.next())
                                            return q.qt().record();
                                        return std::nullopt;
                                    });
}

// Runs statements in one transaction; false (rolled back) at the first failure.
bool eseguiInTransazione(DatabaseAzienda &db, const QList<std::pair<QString, QVariantList>> &istruzioni)
{
    // Each early return leaves before commit, and t going out of scope undoes what was done. No
    // message is shown here; the caller gets only false.
    TransazioneAzienda t(db);
    if (!t.valida())
        return false;
    for (const auto &[sql, valori] : istruzioni) {
        Query q(db);
        if (!q.esegui(sql, valori))
            return false;
    }
    return t.commit();
}

struct Origini
{
    double x = 0;
    double y = 0;
};

// The offset added to every position of the layout. A missing layout or a Null column gives 0.
Origini origini(DatabaseAzienda &db, const QString &nomeStampa)
{
    return {GetValoreStampaParametrica(db, nomeStampa, QStringLiteral("OrigineX"), 0).toDouble(),
            GetValoreStampaParametrica(db, nomeStampa, QStringLiteral("OrigineY"), 0).toDouble()};
}

// The layout's graphic objects in drawing order (by kind, then counter) with its origins.
struct GraficaLetta
{
    Origini origini;
    QList<std::pair<QString, QSqlRecord>> oggetti;
};

// The query sorts by counter and the rows are then grouped by kind, which keeps that order inside
// each group. If LINEA came before TESTO in TipiOggettoGrafico, counters 1 LINEA, 2 TESTO, 3 LINEA
// would be drawn as 1, 3, 2. When the query fails, only the origins are returned.
GraficaLetta leggiGraficaDalDatabase(DatabaseAzienda &db, const QString &nomeStampa)
{
    GraficaLetta g{origini(db, nomeStampa), {}};
    QHash<QString, QList<QSqlRecord>> perTipo;
    Query q(db);
    if (q.esegui(QStringLiteral("SELECT * FROM %1 WHERE \"NomeStampa\" = ? ORDER BY \"Contatore\"").arg(kGrafica),
                 {nomeStampa}))
        while (q.next())
            perTipo[testo(q, QStringLiteral("TipoOggetto")).toCaseFolded()].append(q.qt().record());
    // The kind is matched without case, but the list's spelling is what gets stored, because
    // disegnaGrafica compares it exactly. A row whose kind is not in the list is left out.
    for (const QString &tipo : TipiOggettoGrafico())
        for (const QSqlRecord &r : perTipo.value(tipo.toCaseFolded()))
            g.oggetti.append({tipo, r});
    return g;
}

// While a MemoriaLetture is open, a layout printed on many pages has its graphics read once.
GraficaLetta leggiGrafica(DatabaseAzienda &db, const QString &nomeStampa)
{
    return MemoriaLetture::unaVolta(db,
                                    MemoriaLetture::Ambito::Stampe,
                                    QStringLiteral("StampaParametricaGrafica\x01") + nomeStampa,
                                    [&] { return leggiGraficaDalDatabase(db, nomeStampa); });
}

void impostaFont(clsVelograf &s, const QString &nome, double dimensione, bool grassetto, bool corsivo)
{
    s.setFontName(nome);
    s.setFontSize(dimensione);
    s.setFontBold(grassetto);
    s.setFontItalic(corsivo);
}

// Defaults for the graphics' text: Courier New, size 8, not bold. They differ from those of the
// fields in CaricaCampoParametrico, size 9 and bold.
template<class Riga>
void caratteregrafica(clsVelograf &stampa, const Riga &riga)
{
    impostaFont(stampa,
                testo(riga, QStringLiteral("NomeCarattere"), QStringLiteral("Courier New")),
                numero(riga, QStringLiteral("Dimensione"), 8),
                flag(riga, QStringLiteral("Grassetto")),
                flag(riga, QStringLiteral("Italico")));
}

// X2 and Y2 have two meanings. For regions, rectangles and lines they are the opposite corner and
// take the origin; for images and text boxes they are passed on without it, as a size. With origin
// 10, X1 5 and X2 50, a line runs from 15 to 60, while an image starts at 15 and is given 50.
void disegnaGrafica(clsVelograf &s, const QSqlRecord &q, const QString &tipo, const Origini &o)
{
    const double x1 = numero(q, QStringLiteral("X1"));
    const double y1 = numero(q, QStringLiteral("Y1"));
    const double x2 = numero(q, QStringLiteral("X2"));
    const double y2 = numero(q, QStringLiteral("Y2"));
    if (tipo == QLatin1String("IMMAGINE")) {
        const QImage img = ImmagineGraficaStampa(testo(q, QStringLiteral("Testo")));
        // A picture that cannot be found or read is skipped, and the rest of the layout still
        // prints.
        if (!img.isNull())
            s.PaintPicture(img, o.x + x1, o.y + y1, x2, y2);
    } else if (tipo == QLatin1String("REGIONE")) {
        s.DrawLine(o.x + x1,
                   o.y + y1,
                   o.x + x2,
                   o.y + y2,
                   ColoreGraficaStampa(q.value(QStringLiteral("ColoreRiempimento")).toLongLong()),
                   QStringLiteral("BF"));
    } else if (tipo == QLatin1String("RETTANGOLO")) {
        s.DrawLine(o.x + x1, o.y + y1, o.x + x2, o.y + y2, std::nullopt, QStringLiteral("B"));
    } else if (tipo == QLatin1String("LINEA")) {
        s.DrawLine(o.x + x1, o.y + y1, o.x + x2, o.y + y2);
    } else if (tipo == QLatin1String("TEXTBOX")) {
        // The box needs its own colours, brush and alignment; the caller's are kept and put back
        // so that later output is not affected. The font is not restored: the texts and fields of
        // a layout each set their own before drawing.
        const QRgb coloreTesto = s.TextColor();
        const QRgb colorePennello = s.BrushColor();
        const long stilePennello = s.BrushStyle();
        const long allineamento = s.TextBoxAlign();
        s.setTextColor(qRgb(0, 0, 0));
        s.setBrushColor(qRgb(255, 255, 255));
        s.setBrushStyle(1);
        s.setTextBoxAlign(q.value(QStringLiteral("Allineamento")).toInt());
        caratteregrafica(s, q);
        s.DrawTextBox(testo(q, QStringLiteral("Testo")), o.x + x1, o.y + y1, x2, y2, false);
        s.setTextColor(coloreTesto);
        s.setBrushColor(colorePennello);
        s.setBrushStyle(stilePennello);
        s.setTextBoxAlign(allineamento);
    } else if (tipo == QLatin1String("TESTO")) {
        // DrawText is given no position, so the current point must be set first.
        s.setCurrentX(o.x + x1);
        s.setCurrentY(o.y + y1);
        caratteregrafica(s, q);
        testoAlSuoPosto(s, testo(q, QStringLiteral("Testo")));
    }
}

// A field may be placed several times in one layout, and each placement is drawn with the same
// value. When the query fails nothing is printed and no message is given.
void stampaCampo(clsVelograf &s,
                 DatabaseAzienda &db,
                 const QString &nomeStampa,
                 const QString &nomeCampo,
                 const QVariant &valore,
                 std::optional<double> scostamento)
{
    const Origini o = origini(db, nomeStampa);
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT * FROM %1 WHERE \"NomeStampa\" = ? AND \"nomeCampo\" = ? "
                                 "ORDER BY \"Contatore\"")
                      .arg(kCampi),
                  {nomeStampa, nomeCampo}))
        return;
    while (q.next()) {
        // The names compare without case in the database; a placement is printed only for
        // the exact name asked.
        if (testo(q, QStringLiteral("NomeStampa")) != nomeStampa || testo(q, QStringLiteral("nomeCampo")) != nomeCampo)
            continue;
        // A new object for each row, so nothing of one placement carries over to the next.
        clsCampoParametrico campo;
        CaricaCampoParametrico(campo, q);
        // For a body field the stored Y is relative to the printed row: Y 2 with an offset of 120
        // gives 122, to which the origin is added when drawing. Without an offset, Y is already
        // the position on the page.
        if (scostamento)
            campo.Y = *scostamento + campo.Y;
        DisegnaCampoParametrico(campo, s, valore, o.x, o.y);
    }
}

// The values of each row follow the order of colonne, and scriviRighe binds them by that position.
struct RigheCopiate
{
    QStringList colonne;
    QList<QVariantList> righe;
};

// The rows are read whole before anything is written: source and target may be one database.
bool leggiRighe(DatabaseAzienda &db,
                const QString &tabella,
                const QStringList &colonne,
                const QString &condizione,
                const QVariantList &valori,
                const QString &ordine,
                RigheCopiate &out)
{
    out.colonne = colonne;
    // Emptied before the query, so a failed read leaves no rows from an earlier use.
    out.righe.clear();
    Query q(db);
    // Table, condition and order enter the statement as written and must arrive already quoted;
    // only the values are bound. An empty condition reads the whole table.
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(elencoColonne(colonne), tabella);
    if (!condizione.isEmpty())
        sql += QStringLiteral(" WHERE ") + condizione;
    if (!ordine.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + ordine;
    if (!q.esegui(sql, valori))
        return false;
    while (q.next()) {
        QVariantList r;
        // Read by position, which matches colonne because the SELECT was built from the same list.
        for (int i = 0; i < colonne.size(); ++i)
            r << q.valore(i);
        out.righe << r;
    }
    return true;
}

// Opens no transaction of its own: the caller must hold one, or a failure halfway would leave the
// rows already inserted.
bool scriviRighe(DatabaseAzienda &db, const QString &tabella, const RigheCopiate &r, const QString &nuovoNome)
{
    QStringList segnaposto;
    // One placeholder per column: three columns give "?, ?, ?".
    for (int i = 0; i < r.colonne.size(); ++i)
        segnaposto << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(tabella, elencoColonne(r.colonne), segnaposto.join(QStringLiteral(", ")));
    const qsizetype colonnaNome = r.colonne.indexOf(QStringLiteral("NomeStampa"));
    // Each row is taken by value, so the name can be replaced without changing the rows that were
    // read.
    for (QVariantList valori : r.righe) {
        // An empty new name, or a table without NomeStampa, keeps the rows as they were.
        if (!nuovoNome.isEmpty() && colonnaNome >= 0)
            valori[colonnaNome] = nuovoNome;
        Query q(db);
        if (!q.esegui(sql, valori))
            return false;
    }
    return true;
}

// Copied rows are inserted without their counter, so the target database supplies it and they
// cannot clash with counters already in use there. Reading them in counter order keeps their
// relative order in the copy.
QStringList senzaContatore(QStringList colonne)
{
    colonne.removeAll(QStringLiteral("Contatore"));
    return colonne;
}

// Copies the three layout tables, those rows only that the condition picks.
bool copiaStampe(DatabaseAzienda &origine,
                 DatabaseAzienda &destinazione,
                 const QString &condizione,
                 const QVariantList &valori,
                 const QString &nuovoNome)
{
    // One condition serves all three tables, so it may name only columns they share, such as
    // NomeStampa. Rows are added to the target; those already there are not removed.
    RigheCopiate elenco, campi, grafica;
    if (!leggiRighe(origine, kElenco, ColonneElencoStampeParametriche(), condizione, valori, {}, elenco)
        || !leggiRighe(origine,
                       kCampi,
                       senzaContatore(ColonneCampiParametrici()),
                       condizione,
                       valori,
                       QStringLiteral("\"Contatore\""),
                       campi)
        || !leggiRighe(origine,
                       kGrafica,
                       senzaContatore(ColonneGraficaParametrica()),
                       condizione,
                       valori,
                       QStringLiteral("\"Contatore\""),
                       grafica)) {
        // Reading errors belong to the source database and writing errors to the target, hence the
        // two separate reports.
        erroreNonGestito(origine.ultimoErrore(), QStringLiteral("Stampe parametriche"));
        return false;
    }
    // Opened only after all reading is done, so the target is not held while the source is read.
    TransazioneAzienda t(destinazione);
    if (!t.valida() || !scriviRighe(destinazione, kElenco, elenco, nuovoNome)
        || !scriviRighe(destinazione, kCampi, campi, nuovoNome)
        || !scriviRighe(destinazione, kGrafica, grafica, nuovoNome)) {
        erroreNonGestito(destinazione.ultimoErrore(), QStringLiteral("Stampe parametriche"));
        return false;
    }
    return t.commit();
}

} // namespace

// This list decides what a copy carries: a column missing here would be dropped without notice.
// The same holds for the two lists further down. Being static, it is built once and the reference
// stays valid.
const QStringList &ColonneElencoStampeParametriche()
{
    static const QStringList c{QStringLiteral("NomeStampa"),
                               QStringLiteral("TipoStampa"),
                               QStringLiteral("AltezzaPagina"),
                               QStringLiteral("LarghezzaPagina"),
                               QStringLiteral("OrigineX"),
                               QStringLiteral("OrigineY"),
                               QStringLiteral("RigheCorpo"),
                               QStringLiteral("InizioCorpo"),
                               QStringLiteral("incrementoCorpo"),
                               QStringLiteral("NoRiga2Corpo"),
                               QStringLiteral("DesEstesaACorpo"),
                               QStringLiteral("larghezzaDescrizione")};
    return c;
}

// An empty nuovoNome keeps the original name. A name that does not exist in the source picks no
// rows, so nothing is written and that alone is not an error.
bool CopiaStampaParametrica(DatabaseAzienda &origine,
                            DatabaseAzienda &destinazione,
                            const QString &nomeStampa,
                            const QString &nuovoNome)
{
    return copiaStampe(origine, destinazione, QStringLiteral("\"NomeStampa\" = ?"), {nomeStampa}, nuovoNome);
}

// With no condition and no new name, every layout is copied under the name it has.
bool CopiaTutteStampeParametriche(DatabaseAzienda &origine, DatabaseAzienda &destinazione)
{
    return copiaStampe(origine, destinazione, {}, {}, {});
}

// Replaces the target's lists of available fields and object kinds with those of the source.
// Deleting and inserting share one transaction, so a failure leaves the old lists in place.
bool AggiornaCampiDisponibiliStampe(DatabaseAzienda &origine, DatabaseAzienda &destinazione)
{
    const QString disponibili = QStringLiteral("\"Stampe parametriche campi disponibili\"");
    const QString oggetti = QStringLiteral("\"Stampe parametriche oggetti\"");
    RigheCopiate campi, tipi;
    // Both tables are in memory before the first DELETE, so the rows survive even if source and
    // target are the same database.
    if (!leggiRighe(origine, disponibili, {QStringLiteral("TipoStampa"), QStringLiteral("nomeCampo")}, {}, {}, {}, campi)
        || !leggiRighe(origine, oggetti, {QStringLiteral("TipoOggetto")}, {}, {}, {}, tipi)) {
        erroreNonGestito(origine.ultimoErrore(), QStringLiteral("Stampe parametriche"));
        return false;
    }
    TransazioneAzienda t(destinazione);
    Query q(destinazione);
    if (!t.valida() || !q.esegui(QStringLiteral("DELETE FROM %1").arg(disponibili), {})
        || !scriviRighe(destinazione, disponibili, campi, {})
        || !q.esegui(QStringLiteral("DELETE FROM %1").arg(oggetti), {})
        || !scriviRighe(destinazione, oggetti, tipi, {})) {
        erroreNonGestito(destinazione.ultimoErrore(), QStringLiteral("Stampe parametriche"));
        return false;
    }
    return t.commit();
}

// Contatore is included because backup and restore must keep it; copies between databases take it
// out with senzaContatore.
const QStringList &ColonneCampiParametrici()
{
    static const QStringList c{QStringLiteral("NomeStampa"),
                               QStringLiteral("Contatore"),
                               QStringLiteral("nomeCampo"),
                               QStringLiteral("X"),
                               QStringLiteral("Y"),
                               QStringLiteral("X2"),
                               QStringLiteral("Y2"),
                               QStringLiteral("CampoTextbox"),
                               QStringLiteral("CampoCorpo"),
                               QStringLiteral("NomeCarattere"),
                               QStringLiteral("Dimensione"),
                               QStringLiteral("Grassetto"),
                               QStringLiteral("Italico"),
                               QStringLiteral("Allineamento"),
                               QStringLiteral("Lunghezza"),
                               QStringLiteral("Maschera"),
                               QStringLiteral("CarattereBarcode39"),
                               QStringLiteral("NascondiZero")};
    return c;
}

// Lists Contatore for the same reason as the fields' columns.
const QStringList &ColonneGraficaParametrica()
{
    static const QStringList c{QStringLiteral("NomeStampa"),
                               QStringLiteral("Contatore"),
                               QStringLiteral("TipoOggetto"),
                               QStringLiteral("X1"),
                               QStringLiteral("Y1"),
                               QStringLiteral("X2"),
                               QStringLiteral("Y2"),
                               QStringLiteral("Colore"),
                               QStringLiteral("ColoreRiempimento"),
                               QStringLiteral("Testo"),
                               QStringLiteral("NomeCarattere"),
                               QStringLiteral("Dimensione"),
                               QStringLiteral("Grassetto"),
                               QStringLiteral("Italico"),
                               QStringLiteral("Allineamento")};
    return c;
}

// A failed read also gives false, so false does not prove that the layout is absent.
bool EsisteStampaParametrica(DatabaseAzienda &db, const QString &nomeStampa)
{
    return rigaElenco(db, nomeStampa).has_value();
}

// The default covers a missing layout, a failed read and a Null column alike; the caller cannot
// tell them apart.
QVariant GetValoreStampaParametrica(DatabaseAzienda &db,
                                    const QString &nomeStampa,
                                    const QString &colonna,
                                    const QVariant &predefinito)
{
    const auto r = rigaElenco(db, nomeStampa);
    return r ? valoreCampo(*r, colonna, predefinito) : predefinito;
}

QVariant GetValoreCampoParametrico(DatabaseAzienda &db,
                                   const QString &nomeStampa,
                                   const QString &nomeCampo,
                                   const QString &colonna,
                                   const QVariant &predefinito)
{
    // When the field is placed more than once, the placement with the lowest counter answers. The
    // database is asked at each call, without MemoriaLetture.
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT * FROM %1 WHERE \"NomeStampa\" = ? AND \"nomeCampo\" = ? "
                                 "ORDER BY \"Contatore\"")
                      .arg(kCampi),
                  {nomeStampa, nomeCampo})
        || !q.next())
        return predefinito;
    return valoreCampo(q, colonna, predefinito);
}

QStringList ElencoStampeParametriche(DatabaseAzienda &db, std::optional<int> tipoStampa)
{
    Query q(db);
    // No type means all the layouts; type 0 is a real filter and not the same as none. A failed
    // query gives an empty list.
    const bool ok = tipoStampa
                        ? q.esegui(QStringLiteral("SELECT \"NomeStampa\" FROM %1 WHERE \"TipoStampa\" = ? "
                                                  "ORDER BY \"NomeStampa\"")
                                       .arg(kElenco),
                                   {*tipoStampa})
                        : q.esegui(QStringLiteral("SELECT \"NomeStampa\" FROM %1 ORDER BY \"NomeStampa\"").arg(kElenco),
                                   {});
    QStringList out;
    while (ok && q.next())
        out << testo(q, QStringLiteral("NomeStampa"));
    return out;
}

bool IsElencoStampeParametricheVuoto(DatabaseAzienda &db)
{
    Query q(db);
    // One row is enough to answer, so the result is not counted. A table that cannot be read is
    // reported as empty.
    return !(q.esegui(QStringLiteral("SELECT \"NomeStampa\" FROM %1").arg(kElenco), {}) && q.next());
}

// Fills the placement from the current row, so next must already have succeeded. valore is left
// alone, because the value comes from the print and not from the layout.
void CaricaCampoParametrico(clsCampoParametrico &c, const Query &q)
{
    c.nomeCampo = testo(q, QStringLiteral("nomeCampo"));
    c.X = numero(q, QStringLiteral("X"));
    c.Y = numero(q, QStringLiteral("Y"));
    c.NomeCarattere = testo(q, QStringLiteral("NomeCarattere"), QStringLiteral("Courier New"));
    c.Dimensione = numero(q, QStringLiteral("Dimensione"), 9);
    c.Grassetto = flag(q, QStringLiteral("Grassetto"), true);
    c.Italico = flag(q, QStringLiteral("Italico"));
    // Null becomes 0, which is the unaligned case when the field is drawn.
    c.Allineamento = q.valore(QStringLiteral("Allineamento")).toInt();
    c.Lunghezza = q.valore(QStringLiteral("Lunghezza")).toInt();
    c.Maschera = testo(q, QStringLiteral("Maschera"));
    c.CarattereBarcode39 = flag(q, QStringLiteral("CarattereBarcode39"));
    c.NascondiZero = flag(q, QStringLiteral("NascondiZero"));
    c.X2 = numero(q, QStringLiteral("X2"));
    c.Y2 = numero(q, QStringLiteral("Y2"));
    c.CampoTextbox = flag(q, QStringLiteral("CampoTextbox"));
}

// Finds the element at a point, within one unit each way, bounds included. Fields are looked for
// before graphics, and among several the lowest counter wins. contatore goes with tipo, "T" for a
// field and "G" for a graphic object, since each table numbers its own rows; with nothing found
// they are 0 and empty.
bool TrovaElementoStampaParametrica(
    DatabaseAzienda &db, const QString &nomeStampa, double x, double y, qint64 &contatore, QString &tipo)
{
    contatore = 0;
    tipo.clear();
    {
        Query q(db);
        // A body field's Y is relative to the start of the body, so the two are added to compare
        // it with a point on the page. With InizioCorpo 100 and Y 4 the field stands at 104 and
        // answers for y from 103 to 105. Null counts as 0.
        const QString yc = QStringLiteral("CASE WHEN c.\"CampoCorpo\" <> 0 THEN COALESCE(e.\"InizioCorpo\", 0) + "
                                          "COALESCE(c.\"Y\", 0) ELSE COALESCE(c.\"Y\", 0) END");
        if (q.esegui(QStringLiteral(
                         "SELECT c.\"Contatore\" FROM %1 c INNER JOIN %2 e ON c.\"NomeStampa\" = e.\"NomeStampa\" "
                         "WHERE c.\"NomeStampa\" = ? AND c.\"X\" BETWEEN ? AND ? AND %3 BETWEEN ? AND ? "
                         "ORDER BY c.\"Contatore\"")
                         .arg(kCampi, kElenco, yc),
                     {nomeStampa, x - 1, x + 1, y - 1, y + 1})
            && q.next()) {
            contatore = q.valore(0).toLongLong();
            tipo = QStringLiteral("T");
            return true;
        }
    }
    // Graphic objects are matched on X1 and Y1 alone: a line or a box is found by its first
    // corner, not along its sides.
    Query q(db);
    if (q.esegui(QStringLiteral("SELECT \"Contatore\" FROM %1 WHERE \"NomeStampa\" = ? AND \"X1\" BETWEEN ? AND ? "
                                "AND \"Y1\" BETWEEN ? AND ? ORDER BY \"Contatore\"")
                     .arg(kGrafica),
                 {nomeStampa, x - 1, x + 1, y - 1, y + 1})
        && q.next()) {
        contatore = q.valore(0).toLongLong();
        tipo = QStringLiteral("G");
        return true;
    }
    return false;
}

// The page row, the fields and the graphics go together or not at all. Backup rows are not
// touched.
bool EliminaStampaParametrica(DatabaseAzienda &db, const QString &nomeStampa)
{
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE \"NomeStampa\" = ?");
    return eseguiInTransazione(db,
                               {{sql.arg(kElenco), {nomeStampa}},
                                {sql.arg(kCampi), {nomeStampa}},
                                {sql.arg(kGrafica), {nomeStampa}}});
}

// Saves the fields and graphics of all layouts for one workstation, replacing its previous backup
// and leaving those of other workstations. The page rows are not part of it, so a restore does not
// bring back sizes or origins.
bool BackupStampeParametriche(DatabaseAzienda &db, const QString &postazione)
{
    const QString campi = elencoColonne(ColonneCampiParametrici());
    const QString grafica = elencoColonne(ColonneGraficaParametrica());
    // %2 appears twice and both places take the same column list, so values land in the columns
    // they came from. The ? in the SELECT writes the workstation on every copied row.
    const QString copia = QStringLiteral("INSERT INTO %1 (\"Postazione\", %2) SELECT ?, %2 FROM %3");
    return eseguiInTransazione(db,
                               {{QStringLiteral("DELETE FROM %1 WHERE \"Postazione\" = ?").arg(kCampiBak), {postazione}},
                                {copia.arg(kCampiBak, campi, kCampi), {postazione}},
                                {QStringLiteral("DELETE FROM %1 WHERE \"Postazione\" = ?").arg(kGraficaBak),
                                 {postazione}},
                                {copia.arg(kGraficaBak, grafica, kGrafica), {postazione}}});
}

// The answer rests on the saved fields alone; the graphics' backup is not asked.
bool EsisteBackupStampaParametrica(DatabaseAzienda &db, const QString &nomeStampa, const QString &postazione)
{
    Query q(db);
    return q.esegui(QStringLiteral(
                        "SELECT COUNT(\"Contatore\") FROM %1 WHERE \"Postazione\" = ? AND \"NomeStampa\" = ?")
                        .arg(kCampiBak),
                    {postazione, nomeStampa})
           && q.next() && q.valore(0).toLongLong() > 0;
}

// The current fields and graphics are deleted before the saved ones are written back, since both
// carry the same counters. If nothing was saved the deletes still run and leave the layout without
// elements, so EsisteBackupStampaParametrica should be asked first.
bool RipristinaStampaParametrica(DatabaseAzienda &db, const QString &nomeStampa, const QString &postazione)
{
    const QString campi = elencoColonne(ColonneCampiParametrici());
    const QString grafica = elencoColonne(ColonneGraficaParametrica());
    const QString elimina = QStringLiteral("DELETE FROM %1 WHERE \"NomeStampa\" = ?");
    const QString copia = QStringLiteral(
        "INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE \"Postazione\" = ? AND \"NomeStampa\" = ?");
    QList<std::pair<QString, QVariantList>> istruzioni{
        {elimina.arg(kCampi), {nomeStampa}},
        {copia.arg(kCampi, campi, kCampiBak), {postazione, nomeStampa}},
        {elimina.arg(kGrafica), {nomeStampa}},
        {copia.arg(kGrafica, grafica, kGraficaBak), {postazione, nomeStampa}},
    };
    // The saved counters were written back: the next new element must number past them.
    for (const auto &t : {QStringLiteral("Stampe parametriche campi"), QStringLiteral("Stampe parametriche grafica")}) {
        // The table names are passed here without SQL quotes, unlike the constants above. An empty
        // statement means this database needs no realignment. What is returned joins the same
        // list, so it runs after the inserts and within their transaction.
        const QString s = db.dialetto().riallineaContatore(t, QStringLiteral("Contatore"));
        if (!s.isEmpty())
            istruzioni.append({s, {}});
    }
    return eseguiInTransazione(db, istruzioni);
}

// Puts the body fields of a layout level with the start of their row; fields outside the body keep
// their Y.
bool AzzeraYCampiCorpo(DatabaseAzienda &db, const QString &nomeStampa)
{
    return eseguiInTransazione(
        db,
        {{QStringLiteral("UPDATE %1 SET \"Y\" = 0 WHERE \"CampoCorpo\" <> 0 AND \"NomeStampa\" = ?").arg(kCampi),
          {nomeStampa}}});
}

// ---- Drawing ------------------------------------------------------------------------------

void StampaGraficaParametrica(clsVelograf &stampa, DatabaseAzienda &db, const QString &nomeStampa)
{
    // The list is already in drawing order, so objects drawn later cover earlier ones.
    const GraficaLetta g = leggiGrafica(db, nomeStampa);
    for (const auto &[tipo, riga] : g.oggetti)
        disegnaGrafica(stampa, riga, tipo, g.origini);
}

// For a field with a fixed place on the page: the stored Y is used without an offset.
void StampaCampoParametrico(clsVelograf &stampa,
                            DatabaseAzienda &db,
                            const QString &nomeStampa,
                            const QString &nomeCampo,
                            const QVariant &valore)
{
    stampaCampo(stampa, db, nomeStampa, nomeCampo, valore, std::nullopt);
}

// For a field repeated on each body row: the caller works out scostamento for the row and calls
// this once per row.
void StampaCampoParametricoCorpo(clsVelograf &stampa,
                                 DatabaseAzienda &db,
                                 const QString &nomeStampa,
                                 const QString &nomeCampo,
                                 const QVariant &valore,
                                 double scostamento)
{
    stampaCampo(stampa, db, nomeStampa, nomeCampo, valore, scostamento);
}

// Leaves campo.valore holding the text as printed, with mask and asterisks applied, so pass the
// raw value again at each call. The steps depend on their order: mask, then asterisks, then the
// zero test, then alignment.
void DisegnaCampoParametrico(clsCampoParametrico &campo,
                             clsVelograf &stampa,
                             const std::optional<QVariant> &valore,
                             double origineX,
                             double origineY)
{
    stampa.setCurrentX(origineX + campo.X);
    stampa.setCurrentY(origineY + campo.Y);
    impostaFont(stampa, campo.NomeCarattere, campo.Dimensione, campo.Grassetto, campo.Italico);
    // With no value given, the one already in the field is kept.
    if (valore)
        campo.valore = *valore;
    if (!campo.Maschera.isEmpty())
        campo.valore = FormattaConMaschera(TrimSpazi(valore ? valore->toString() : QString()), campo.Maschera);
    QString testo = campo.valore.toString();
    // Code 39 needs an asterisk as start and stop sign: ABC is printed as *ABC*. They are added
    // after the mask, which would not take them as part of a number.
    if (campo.CarattereBarcode39)
        testo = QLatin1Char('*') + testo + QLatin1Char('*');
    campo.valore = testo;

    // The test sees the text after masking, so a value shown as 0,00 is hidden too. The numeric
    // check keeps words from being taken for zero; an empty text is hidden like a zero. The
    // position and font have been set by then, even when nothing is printed.
    const QString spuntato = TrimSpazi(testo);
    if ((spuntato.isEmpty() || IsTestoNumerico(spuntato)) && campo.NascondiZero && DblNullToZero(spuntato) == 0)
        return;

    if (!campo.CampoTextbox) {
        // Alignments 1 to 3 work on the trimmed text, because spaces around it would take up part
        // of Lunghezza and shift the result. Any other value prints the text with its spaces.
        QString t = spuntato;
        switch (campo.Allineamento) {
        case 1:
            testoAlSuoPosto(stampa, AllineaTestoSinistra(t, campo.Lunghezza));
            break;
        case 2:
            testoAlSuoPosto(stampa, AllineaTestoDestra(t, campo.Lunghezza));
            break;
        case 3:
            testoAlSuoPosto(stampa, AllineaTestoCentro(t, campo.Lunghezza));
            break;
        default:
            testoAlSuoPosto(stampa, testo);
            break;
        }
        return;
    }
    const long allineamento = stampa.TextBoxAlign();
    // The text box numbers its alignments differently from the layout: 2 becomes 1, 3 becomes 2,
    // and everything else becomes 0. The previous setting is put back after the box is drawn.
    stampa.setTextBoxAlign(campo.Allineamento == 2 ? 1 : campo.Allineamento == 3 ? 2 : 0);
    stampa.DrawTextBox(testo, origineX + campo.X, origineY + campo.Y, campo.X2, campo.Y2, false);
    stampa.setTextBoxAlign(allineamento);
}

// Text that is not a number, or that the mask cannot format, is returned unchanged, so a mask on a
// descriptive field does no harm.
QString FormattaConMaschera(const QString &valore, const QString &maschera)
{
    if (!IsTestoNumerico(valore))
        return valore;
    return FormattaMaschera(valore, maschera).value_or(valore);
}

QImage ImmagineGraficaStampa(const QString &file)
{
    if (file.isEmpty())
        return {};
    // The first file that opens settles it: if it is not a readable picture the result is null,
    // and the folder is not tried.
    if (EsisteFileApribile(file))
        return QImage(file);
    QString nome = file;
    // Slashes are made uniform first, so the file name can be separated from a path written with
    // either kind.
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString altrove = CartellaGraficaStampe() + EstraiNomeFile(nome);
    if (EsisteFileApribile(altrove))
        return QImage(altrove);
    return {};
}

// The stored number has red in its lowest byte, the reverse of QRgb. 255 is pure red and 16711680
// pure blue; 33023, or 0x80FF, gives red 255, green 128, blue 0. Bits above the third byte are
// ignored.
QRgb ColoreGraficaStampa(qint64 colore)
{
    return qRgb(int(colore & 0xFF), int((colore >> 8) & 0xFF), int((colore >> 16) & 0xFF));
}

// Gives other code the same font and defaults that the drawing uses, from a query's current row.
void ImpostaCarattereGrafica(clsVelograf &stampa, const Query &riga)
{
    caratteregrafica(stampa, riga);
}

// The result ends with a slash, so a file name can be added directly. With the archive path
// D:\Archivi and company 001 it is D:/Archivi/GraficaStampe/001/. An empty archive path gives a
// relative folder, which is why no slash is put in front.
QString CartellaGraficaStampe()
{
    const Sessione &s = Sessione::corrente();
    QString base = s.PathArchiviAzienda;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QStringLiteral("GraficaStampe/") + s.CodiceAziendaAttiva + QLatin1Char('/');
}
