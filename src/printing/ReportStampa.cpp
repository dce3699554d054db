/*
 * Loads a report layout, runs its statement on a read-only connection and draws the rows, section
 * by section, on a print object. ConnectReportToDB comes first: it settles the layout and the
 * statement that ShowReport later runs. ShowReport reads the whole result before it starts the
 * document, so a failing statement leaves nothing half printed. Disegno then walks the rows once,
 * moving a single vertical position down the page and keeping separate totals for the report, the
 * page and each group.
 */
#include "printing/ReportStampa.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/DialettoSql.h"
#include "core/db/FunzioniSqlite.h"
#include "core/Valuta.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "printing/SuperficieStampa.h"
#include "printing/clsVelograf.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlRecord>

#include <algorithm>

#include <sqlite3.h>

namespace {

const QString TitoloConnessione = QStringLiteral("Connessione al report richiesto");
const QString TitoloStampe = QStringLiteral("Gestione stampe");
// A millimetre is 1440 / 25.4 = 56.69 twips, rounded here: a page 16838 twips high comes out as
// about 296.97 mm.
constexpr double TwipsPerMm = 56.7;

// A report reads: only reading codes pass SQLite's authorizer. query_only alone lets ATTACH
// (which creates a file), DETACH, PRAGMA and transaction control through.
int soloLettura(void *, int codice, const char *a, const char *, const char *, const char *)
{
    // SQLite asks while it compiles a statement, so a denied action makes the preparation fail
    // before any row is read.
    switch (codice) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        return a && sqlite3_stricmp(a, "load_extension") == 0 ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

QString cartellaPersonalizzati()
{
    // With no archive path the result stays empty, which trovaLayout takes as "no company folder";
    // otherwise it would try to create the folder at the root of the disk.
    QString base = Sessione::corrente().PathArchiviAzienda;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (base.isEmpty())
        return {};
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + QStringLiteral("ReportPersonalizzati");
}

bool formatoData(const QString &f)
{
    // A digit placeholder rules a date out before the letters are looked at: "dd/MM/yyyy" is a
    // date mask, "#,##0.00" is not, and "0 dozen" stays a number mask despite its d.
    return !f.contains(QLatin1Char('#')) && !f.contains(QLatin1Char('0'))
           && (f.contains(QLatin1Char('d'), Qt::CaseInsensitive) || f.contains(QLatin1Char('y'), Qt::CaseInsensitive));
}

bool numerico(const QVariant &v)
{
    // The stored type decides, not the content: a text "007" is not numeric, so without a mask it
    // keeps its zeros.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString testoValore(const QVariant &v, const QString &formato, bool importo = false)
{
    // Null prints as nothing, whatever the mask. After that a mask wins over the two decimals of
    // an amount, and the type of the value decides only when there is neither.
    if (v.isNull())
        return {};
    if (!formato.isEmpty()) {
        if (formato == QStringLiteral("Sì/No"))
            return NumNullToZero(v) != 0 ? QStringLiteral("Sì") : QStringLiteral("No");
        if (formatoData(formato)) {
            const QDateTime d = DialettoSql::dataDaDb(v);
            return d.isValid() ? FormattaDataMaschera(d, formato) : v.toString();
        }
        if (numerico(v))
            return FormattaMaschera(v.toDouble(), formato);
        // Text that reads as a number still takes the number mask; other text is printed as it is.
        if (const auto n = TestoInNumero(v.toString()))
            return FormattaMaschera(*n, formato);
        return v.toString();
    }
    // Must come before the test for doubles below, which would print the amount without its fixed
    // two decimals.
    if (importo && numerico(v))
        return FormattaNumero(v.toDouble(), 2);
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return TestoData(v.toDate());
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return TestoNumero(v.toDouble());
    return v.toString();
}

// Sums and counts of one scope (the report, a page, a group), by column.
struct Totali
{
    // A column that has had only nulls has no entry, and readers get 0 for it.
    QHash<int, double> somme;
    int righe = 0;
    void aggiungi(const QVariantList &riga)
    {
        // Rows are counted whatever they hold, so a Conteggio bound to a field includes the rows
        // where that field is null.
        ++righe;
        for (int i = 0; i < riga.size(); ++i)
            if (!riga[i].isNull())
                somme[i] += numerico(riga[i]) ? riga[i].toDouble() : NumNullToZero(riga[i]);
    }
};

// Keeps references to the surface, the layout and the rows, and pointers into them, so all three
// must stay alive and unchanged while it draws. One object serves one run: page number, position
// and totals are never set back to their start.
class Disegno
{
public:
    Disegno(clsVelograf &v, const LayoutReport &l, const RigheReport &r)
        : v(v)
        , l(l)
        , r(r)
    {
        v.setScaleMode(6);
        altezzaPagina = v.Height() / TwipsPerMm;
        piedePagina = l.sezione(SezioneReport::Tipo::PiedePagina);
        intestazionePagina = l.sezione(SezioneReport::Tipo::IntestazionePagina);
        // The lowest point a section may reach, and also the top of the page footer. With a 297 mm
        // page, a 10 mm bottom margin and a 15 mm footer it is 272, and the footer fills 272 to
        // 287.
        fondo = altezzaPagina - l.margineInferiore - (piedePagina ? piedePagina->altezza : 0);
        gruppi.resize(l.gruppi.size());
        indiciGruppi.resize(l.gruppi.size());
        // A group whose field is missing from the result gets -1 and never changes by itself; it
        // opens and closes only with the report or with a group outside it.
        for (int g = 0; g < l.gruppi.size(); ++g)
            indiciGruppi[g] = r.indice(l.gruppi[g].campo);
    }

    void esegui()
    {
        y = l.margineSuperiore;
        // No row and no totals exist yet, so a bound field here prints nothing and a sum prints
        // zero.
        sezione(l.sezione(SezioneReport::Tipo::IntestazioneReport), nullptr, nullptr);
        if (intestazionePagina)
            sezione(intestazionePagina, r.righe.isEmpty() ? nullptr : &r.righe.first(), &pagina);
        // Content starts here on the first page; spazio compares against it to tell whether a page
        // already holds something.
        primaY = y;
        const SezioneReport *corpo = l.sezione(SezioneReport::Tipo::Corpo);
        for (int i = 0; i < r.righe.size(); ++i) {
            const QVariantList &riga = r.righe[i];
            // The outermost group to restart. With groups 0 and 1, a new value in 1 alone gives 1
            // and leaves group 0 open; no change gives 2, and neither loop below runs. The first
            // row gives 0 and opens them all.
            const int cambio = i == 0 ? 0 : livelloCambiato(r.righe[i - 1], riga);
            // Footers close from the innermost group outwards, with the previous row and before
            // the totals are cleared, because they belong to the groups that have just ended.
            if (i > 0)
                for (int g = int(l.gruppi.size()) - 1; g >= cambio; --g)
                    piedeGruppo(g, r.righe[i - 1]);
            for (int g = cambio; g < l.gruppi.size(); ++g) {
                gruppi[g] = {};
                if (l.gruppi[g].intestazione >= 0)
                    sezione(&l.sezioni[l.gruppi[g].intestazione], &riga, &gruppi[g]);
            }
            // Room is made before the row enters the totals. If the body does not fit, the footer
            // of the page being closed must leave this row out and the new page must count it. The
            // same check inside sezione then finds the room already there.
            if (corpo)
                spazio(corpo->altezza);
            // Added before the body is drawn, so a sum in the body is a running total that
            // includes its own row.
            totale.aggiungi(riga);
            pagina.aggiungi(riga);
            for (auto &g : gruppi)
                g.aggiungi(riga);
            if (corpo)
                sezione(corpo, &riga, &totale);
        }
        // An empty result still prints the report and page headings and the footers, with counts
        // of 0.
        const QVariantList *ultima = r.righe.isEmpty() ? nullptr : &r.righe.last();
        if (ultima)
            for (int g = int(l.gruppi.size()) - 1; g >= 0; --g)
                piedeGruppo(g, *ultima);
        // A break after a group parts it from the next one: the report's own footer closes the
        // last group's page (when it fits), never a page of its own under the heading.
        saltoInSospeso = false;
        sezione(l.sezione(SezioneReport::Tipo::PiedeReport), ultima, &totale);
        // nuovaPagina draws the footer of each page it closes; the last page is closed by nobody
        // else.
        piede(ultima);
    }

private:
    int livelloCambiato(const QVariantList &prima, const QVariantList &riga) const
    {
        // Searched from the outside in, since a change in an outer group also ends the inner ones,
        // even when their values are equal. Rows must arrive sorted by the group fields: a value
        // that comes back later opens a new group.
        for (int g = 0; g < indiciGruppi.size(); ++g) {
            const int c = indiciGruppi[g];
            if (c >= 0 && prima.value(c) != riga.value(c))
                return g;
        }
        return int(indiciGruppi.size());
    }

    void piedeGruppo(int g, const QVariantList &riga)
    {
        if (l.gruppi[g].piede >= 0)
            sezione(&l.sezioni[l.gruppi[g].piede], &riga, &gruppi[g]);
    }

    void spazio(double altezza)
    {
        if (saltoInSospeso) {
            // Cleared before the page opens, so that one break gives one page.
            saltoInSospeso = false;
            nuovaPagina();
        } else if (y + altezza > fondo + 1e-9 && y > primaY + 1e-9) {
            nuovaPagina();
        }
    }

    void piede(const QVariantList *riga)
    {
        if (!piedePagina)
            return;
        // Controls are placed relative to y, so it is moved to the footer and put back. Going
        // through sezione instead could ask for another page while one is being closed.
        const double salvato = y;
        y = fondo;
        disegnaControlli(*piedePagina, riga, &pagina);
        y = salvato;
    }

    void nuovaPagina()
    {
        // The footer goes first, while numeroPagina and the page totals still describe the page
        // being closed.
        piede(ultimaRiga);
        v.NewPage();
        ++numeroPagina;
        pagina = {};
        y = l.margineSuperiore;
        // Drawn without the room check of sezione, which could call this method again.
        if (intestazionePagina)
            disegnaSezione(*intestazionePagina, ultimaRiga, &pagina);
        primaY = y;
    }

    void sezione(const SezioneReport *s, const QVariantList *riga, const Totali *ambito)
    {
        // Layouts need not have every section; a missing one arrives as null and is skipped.
        if (!s)
            return;
        // An empty section takes no room and does not open the page a break left pending.
        if (s->altezza > 0 || !s->controlli.isEmpty())
            spazio(s->altezza);
        disegnaSezione(*s, riga, ambito);
        // The page after a section opens only when something follows: the last group's
        // break leaves no page with only the heading.
        if (s->nuovaPagina == 2)
            saltoInSospeso = true;
    }

    void disegnaSezione(const SezioneReport &s, const QVariantList *riga, const Totali *ambito)
    {
        // A section drawn without a row leaves the last one in place for the page heading and
        // footer.
        if (riga)
            ultimaRiga = riga;
        disegnaControlli(s, riga, ambito);
        // The declared height is used as it stands: hidden controls leave their gap, and long text
        // does not push the next section down.
        y += s.altezza;
    }

    void disegnaControlli(const SezioneReport &s, const QVariantList *riga, const Totali *ambito)
    {
        const double x0 = l.margineSinistro;
        for (const auto &c : s.controlli) {
            if (!c.visibile)
                continue;
            switch (c.tipo) {
            case ControlloReport::Tipo::Linea:
                // Width and height are offsets to the end point, so a height of 0 gives a
                // horizontal line.
                v.DrawLine(x0 + c.x, y + c.y, x0 + c.x + c.larghezza, y + c.y + c.altezza);
                break;
            case ControlloReport::Tipo::Riquadro:
                v.DrawLine(x0 + c.x,
                           y + c.y,
                           x0 + c.x + c.larghezza,
                           y + c.y + c.altezza,
                           std::nullopt,
                           QStringLiteral("B"));
                break;
            case ControlloReport::Tipo::Etichetta:
            case ControlloReport::Tipo::Campo: {
                const QString t = testo(c, riga, ambito);
                if (t.isEmpty())
                    break;
                // Set again for each text, so that no control inherits the font or alignment of
                // the one before it.
                v.setFontName(c.carattere);
                v.setFontSize(c.dimensione);
                v.setFontBold(c.grassetto);
                v.setFontItalic(c.corsivo);
                v.setTextBoxAlign(c.allineamento);
                v.DrawTextBox(t, x0 + c.x, y + c.y, c.larghezza, c.altezza, false);
                break;
            }
            }
        }
    }

    QString testo(const ControlloReport &c, const QVariantList *riga, const Totali *ambito) const
    {
        if (c.tipo == ControlloReport::Tipo::Etichetta)
            return c.testo;
        // The control's own text is a prefix: "Pag. " on the third page prints "Pag. 3".
        if (c.speciale == QLatin1String("pagina"))
            return c.testo + QString::number(numeroPagina);
        if (c.speciale == QLatin1String("data"))
            return c.testo + TestoData(QDate::currentDate());
        // -1 stands for both an unbound control and a field absent from the result: a sum then
        // prints zero, and a plain field falls back to its fixed text.
        const int col = c.campo.isEmpty() ? -1 : r.indice(c.campo);
        if (c.funzione == ControlloReport::Funzione::Conteggio)
            return testoValore(ambito ? ambito->righe : 0, c.formato);
        if (c.funzione == ControlloReport::Funzione::Somma)
            return testoValore(ambito && col >= 0 ? ambito->somme.value(col) : 0.0, c.formato, r.valute.contains(col));
        if (col >= 0)
            return riga ? testoValore(riga->value(col), c.formato, r.valute.contains(col)) : QString();
        return c.testo;
    }

    clsVelograf &v;
    const LayoutReport &l;
    const RigheReport &r;
    const SezioneReport *piedePagina = nullptr;
    const SezioneReport *intestazionePagina = nullptr;
    const QVariantList *ultimaRiga = nullptr;
    double altezzaPagina = 0;
    double fondo = 0;
    double y = 0;
    double primaY = 0;
    int numeroPagina = 1;
    bool saltoInSospeso = false;
    Totali totale;
    Totali pagina;
    QList<Totali> gruppi;
    QList<int> indiciGruppi;
};

} // namespace

int RigheReport::indice(const QString &colonna) const
{
    // When two result columns share a name, the first one is found.
    for (int i = 0; i < colonne.size(); ++i)
        if (colonne[i].compare(colonna, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ReportStampa::ReportStampa(clsVelograf &stampa)
    : m_stampa(stampa)
{}

QString ReportStampa::trovaLayout(const QString &nomeReport)
{
    QString nome = nomeReport;
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The company folder and the built-in resources are searched by bare file name; the folder
    // part of the given name counts only for the path tried between them.
    const QString file = EstraiNomeFile(nome);
    const QString personalizzati = cartellaPersonalizzati();
    if (!personalizzati.isEmpty()) {
        // The folder is created even when it holds no layout yet.
        QDir().mkpath(personalizzati);
        const QString candidato = personalizzati + QLatin1Char('/') + file;
        if (EsisteFileApribile(candidato))
            return candidato;
    }
    if (EsisteFileApribile(nome))
        return nome;
    const QString proprio = QStringLiteral(":/report/") + file;
    if (QFileInfo::exists(proprio))
        return proprio;
    return {};
}

bool ReportStampa::ConnectReportToDB(DatabaseAzienda &db, QString &sqlstm)
{
    // Only the address is kept, so the database object must live until ShowReport. It is set
    // before the checks below, so a caller must stop when this method returns false.
    m_db = &db;
    const QString percorso = trovaLayout(m_stampa.nomeReport());
    if (percorso.isEmpty()) {
        avvisi().beep();
        mostraErrore(QStringLiteral("Impossibile trovare il report ") + m_stampa.nomeReport(), TitoloConnessione);
        return false;
    }
    QString errore;
    if (!m_layout.carica(percorso, &errore)) {
        avvisi().beep();
        mostraErrore(errore, TitoloConnessione);
        return false;
    }
    // The print object now names the file really in use, not the one asked for.
    m_stampa.setNomeReport(percorso);

    // This also empties the bound values, so ImpostaValori has to be called afterwards.
    m_istruzione = {sqlstm.isEmpty() ? m_layout.sql : sqlstm, {}};
    // A path starting with a colon is a program resource; only a layout on disk can have a
    // parameter file beside it, with the same base name and the extension .ini.
    if (!percorso.startsWith(QLatin1Char(':'))) {
        const QFileInfo fi(percorso);
        const QString ini = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".ini");
        if (EsisteFileApribile(ini)) {
            ParametriReport p;
            if (p.CaricaDati(ini)) {
                // Cancelling the values cancels the print: it never runs unfiltered.
                if (!finestraParametriReport().chiedi(p))
                    return false;
                // The parameter file's statement replaces the caller's, and sqlstm is changed so
                // that the caller sees what will run.
                m_istruzione = p.RigeneraSql(p.sql);
                sqlstm = m_istruzione.sql;
            }
        }
    }
    m_layout.sql = m_istruzione.sql;
    m_layout.titolo = m_stampa.titoloReport();
    m_layout.SetTestoParametro(QStringLiteral("@titoloreport"), m_stampa.titoloReport());
    return true;
}

bool ReportStampa::eseguiSolaLettura(DatabaseAzienda &db,
                                     const IstruzioneReport &istruzione,
                                     RigheReport &out,
                                     QString *errore)
{
    // Emptied first, so after a refused statement the caller finds no rows from an earlier run.
    out = {};
    // A session of its own: changes that db has not committed are not seen by the report.
    DatabaseAzienda lettura;
    auto fallito = [&](const QString &testo) {
        if (errore)
            *errore = testo;
        return false;
    };
    if (!lettura.apri(db.parametri()))
        return fallito(lettura.ultimoErrore().descrizione);
    const QString solaLettura = lettura.motore() == MotoreDb::Sqlite
                                    ? QStringLiteral("PRAGMA query_only = ON")
                                    : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    if (!lettura.esegui(solaLettura))
        return fallito(lettura.ultimoErrore().descrizione);
    if (lettura.motore() == MotoreDb::Sqlite) {
        sqlite3 *s = FunzioniSqlite::connessione(lettura.connessione());
        // Without the handle the authorizer cannot be installed, so the report stops here.
        if (!s)
            return fallito(QStringLiteral("Connessione SQLite non disponibile."));
        sqlite3_set_authorizer(s, soloLettura, nullptr);
    }
    Query q(lettura);
    // Prepared: one statement only, so nothing can follow it and end the read-only state.
    if (!q.prepara(istruzione.sql))
        return fallito(lettura.ultimoErrore().descrizione);
    // Values are bound by position, in the order of the question marks.
    for (const auto &v : istruzione.valori)
        q.aggiungi(v);
    if (!q.esegui())
        return fallito(lettura.ultimoErrore().descrizione);
    // The column names are known even when no row comes back, so fields and sums still find their
    // columns.
    const QSqlRecord rec = q.qt().record();
    for (int i = 0; i < rec.count(); ++i)
        out.colonne << rec.fieldName(i);
    out.valute = colonneValuta(istruzione.sql, out.colonne);
    while (q.next()) {
        QVariantList riga;
        riga.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) {
            QVariant v = q.valore(i);
            // A stored 1234500 becomes 123.45. Null is left alone, so it prints as blank and not
            // as 0,00.
            if (out.valute.contains(i) && !v.isNull())
                v = Valuta::daDb(v).toDouble();
            riga << v;
        }
        out.righe << riga;
    }
    return true;
}

QSet<int> ReportStampa::colonneValuta(const QString &sql, const QStringList &colonne)
{
    // Every quoted or bracketed name of the statement that is a declared table.
    static const QRegularExpression nomi(QStringLiteral("\"([^\"]+)\"|\\[([^\\]]+)\\]"));
    const Schema &schema = Schema::programma();
    QList<const Tabella *> tabelle;
    // This scans the text and does not parse it: a table written without quotes or brackets is not
    // found, and its amounts would stay in ten-thousandths. Quoted names that are not tables drop
    // out at the schema lookup.
    for (auto it = nomi.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        const QString nome = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        if (const Tabella *t = schema.tabella(nome); t && !tabelle.contains(t))
            tabelle << t;
    }
    QSet<int> out;
    for (int i = 0; i < colonne.size(); ++i) {
        // Keeps what follows the last dot: "Clienti.Saldo" is looked up as "Saldo".
        const QString nome = colonne[i].section(QLatin1Char('.'), -1);
        for (const Tabella *t : tabelle) {
            const auto c = std::find_if(t->colonne.begin(), t->colonne.end(), [&](const Colonna &x) {
                return x.nome.compare(nome, Qt::CaseInsensitive) == 0;
            });
            // The first table in the statement that has the column decides, even if a later one
            // declares it as currency. Only names are compared, so a ratio given the name of a
            // currency column would be divided as well.
            if (c != t->colonne.end()) {
                if (c->tipo == TipoColonna::Valuta)
                    out.insert(i);
                break;
            }
        }
    }
    return out;
}

void ReportStampa::disegna(clsVelograf &stampa, const LayoutReport &layout, const RigheReport &righe)
{
    Disegno(stampa, layout, righe).esegui();
}

bool ReportStampa::ShowReport(QObject *objFormCovering)
{
    const long destinazione = m_stampa.PrintDestination();
    // With no usable destination, or before ConnectReportToDB, there is nothing to print, and that
    // counts as success.
    if (destinazione < 1 || destinazione > 8 || !m_db)
        return true;
    RigheReport righe;
    QString errore;
    // Runs before the old export file is removed and the document started, so a failure leaves
    // both untouched.
    if (!eseguiSolaLettura(*m_db, m_istruzione, righe, &errore)) {
        avvisi().beep();
        mostraErrore(QStringLiteral("Impossibile eseguire il report: ") + errore, TitoloStampe);
        return false;
    }
    // Has to precede the drawing, which takes the page height once at its start.
    if (m_layout.orizzontale)
        m_stampa.setOrientation(2);
    if (destinazione == 6 || destinazione == 7) {
        // A report's page exports are written while it is drawn; an older file goes first.
        QFile::remove(m_stampa.fileName());
        m_stampa.OggettoPrinter.esportazione = destinazione == 6 ? SuperficieStampa::Esportazione::Html
                                                                 : SuperficieStampa::Esportazione::Rtf;
        m_stampa.OggettoPrinter.fileEsportazione = m_stampa.fileName();
    }
    m_stampa.StartDoc();
    disegna(m_stampa, m_layout, righe);
    m_stampa.setEsecuzioneReport(true);
    const bool consegnato = m_stampa.EndDoc(objFormCovering);
    m_stampa.setEsecuzioneReport(false);
    return consegnato;
}
