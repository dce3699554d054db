/*
 * Turns a report layout into XML and back, and lets callers adjust a layout in memory by the names
 * of its controls and sections. Reading walks the XML in one flat loop, fills a separate layout
 * and puts it in place of the current one only when the whole text has been accepted. Writing puts
 * the sections out in a fixed order, with group sections nested in their group, because the reader
 * refuses them elsewhere. Groups point to their sections by index in the section list, so
 * reordering or removing sections must update those indices too.
 */
#include "printing/LayoutReport.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace {

// Written on the root element and demanded again on load, so a changed value makes files already
// saved unreadable.
const QString Formato = QStringLiteral("corvella-report");

struct NomeTipo
{
    SezioneReport::Tipo tipo;
    const char *nome;
};

// Read in both directions, by tipoSezione and nomeTipo. The strings are part of the file format:
// renaming one makes existing files fail as an unknown section type, and a new section type needs
// a row here before it can be saved and loaded again.
const NomeTipo TipiSezione[] = {
    {SezioneReport::Tipo::IntestazioneReport, "IntestazioneReport"},
    {SezioneReport::Tipo::IntestazionePagina, "IntestazionePagina"},
    {SezioneReport::Tipo::IntestazioneGruppo, "IntestazioneGruppo"},
    {SezioneReport::Tipo::Corpo, "Corpo"},
    {SezioneReport::Tipo::PiedeGruppo, "PiedeGruppo"},
    {SezioneReport::Tipo::PiedePagina, "PiedePagina"},
    {SezioneReport::Tipo::PiedeReport, "PiedeReport"},
};

// The match is exact, upper and lower case included. No value makes the load stop with an error
// rather than guess a type.
std::optional<SezioneReport::Tipo> tipoSezione(QStringView nome)
{
    for (const auto &t : TipiSezione)
        if (nome == QLatin1String(t.nome))
            return t.tipo;
    return std::nullopt;
}

QString nomeTipo(SezioneReport::Tipo tipo)
{
    for (const auto &t : TipiSezione)
        if (t.tipo == tipo)
            return QString::fromLatin1(t.nome);
    return {};
}

// A missing, empty or malformed attribute gives the default instead of an error. The decimal sign
// is a point whatever the user's locale: "12.5" is read as 12.5, while "12,5" falls back to the
// default.
double numero(const QXmlStreamAttributes &a, const char *nome, double predefinito = 0)
{
    const QString s = a.value(QLatin1String(nome)).toString();
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : predefinito;
}

// The default counts only for a missing or empty attribute. Any other word than the three listed
// is false even where the default is true, so visibile="yes" hides a control.
bool sino(const QXmlStreamAttributes &a, const char *nome, bool predefinito)
{
    const auto v = a.value(QLatin1String(nome));
    if (v.isEmpty())
        return predefinito;
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("si");
}

// Unlike the two readers above, an attribute that is present but empty wins over the default.
QString testo(const QXmlStreamAttributes &a, const char *nome, const QString &predefinito = {})
{
    return a.hasAttribute(QLatin1String(nome)) ? a.value(QLatin1String(nome)).toString() : predefinito;
}

// Codes are 0 left, 1 right, 2 centred; a missing or unknown word counts as left.
int allineamento(QStringView v)
{
    if (v == QLatin1String("destra"))
        return 1;
    if (v == QLatin1String("centro"))
        return 2;
    return 0;
}

const char *nomeAllineamento(int a)
{
    return a == 1 ? "destra" : a == 2 ? "centro" : "sinistra";
}

// Takes only the attributes of the element the reader stands on and does not advance it, so the
// caller's loop goes on normally to the end tag.
ControlloReport leggiControllo(const QXmlStreamReader &x)
{
    const auto a = x.attributes();
    ControlloReport c;
    const auto n = x.name();
    // The last branch takes any other name as a field, so the caller must filter the element names
    // first.
    c.tipo = n == QLatin1String("etichetta")  ? ControlloReport::Tipo::Etichetta
             : n == QLatin1String("linea")    ? ControlloReport::Tipo::Linea
             : n == QLatin1String("riquadro") ? ControlloReport::Tipo::Riquadro
                                              : ControlloReport::Tipo::Campo;
    c.nome = testo(a, "nome");
    // The file holds a line's two end points, while memory holds the start and a signed extent.
    // With x1 = 10 and x2 = 4 the width is -6; the sign must be kept, or a line drawn leftwards or
    // upwards changes direction.
    if (c.tipo == ControlloReport::Tipo::Linea) {
        c.x = numero(a, "x1");
        c.y = numero(a, "y1");
        c.larghezza = numero(a, "x2") - c.x;
        c.altezza = numero(a, "y2") - c.y;
    } else {
        c.x = numero(a, "x");
        c.y = numero(a, "y");
        c.larghezza = numero(a, "larghezza");
        c.altezza = numero(a, "altezza");
    }
    c.campo = testo(a, "campo");
    c.testo = testo(a, "testo");
    c.formato = testo(a, "formato");
    const auto f = a.value(QLatin1String("funzione"));
    c.funzione = f == QLatin1String("somma")       ? ControlloReport::Funzione::Somma
                 : f == QLatin1String("conteggio") ? ControlloReport::Funzione::Conteggio
                                                   : ControlloReport::Funzione::Nessuna;
    c.speciale = testo(a, "speciale");
    c.allineamento = allineamento(a.value(QLatin1String("allineamento")));
    // The fallback is the value a new control already has, so the default font and size are
    // defined in one place only.
    c.carattere = testo(a, "carattere", c.carattere);
    c.dimensione = numero(a, "dimensione", c.dimensione);
    c.grassetto = sino(a, "grassetto", false);
    c.corsivo = sino(a, "corsivo", false);
    c.visibile = sino(a, "visibile", true);
    return c;
}

// Ten significant digits with a decimal point in any locale, which is the form numero reads back:
// 12.5 is written as "12.5", a third as "0.3333333333".
void scriviNumero(QXmlStreamWriter &w, const char *nome, double v)
{
    w.writeAttribute(QLatin1String(nome), QString::number(v, 'g', 10));
}

// Each element is opened as an empty one, so the attributes written next belong to it and the
// writer closes it by itself. No end element may be written here, and nothing may come between the
// tag and its attributes.
void scriviControllo(QXmlStreamWriter &w, const ControlloReport &c)
{
    switch (c.tipo) {
    case ControlloReport::Tipo::Linea:
        w.writeEmptyElement(QStringLiteral("linea"));
        break;
    case ControlloReport::Tipo::Riquadro:
        w.writeEmptyElement(QStringLiteral("riquadro"));
        break;
    case ControlloReport::Tipo::Etichetta:
        w.writeEmptyElement(QStringLiteral("etichetta"));
        break;
    case ControlloReport::Tipo::Campo:
        w.writeEmptyElement(QStringLiteral("campo"));
        break;
    }
    if (!c.nome.isEmpty())
        w.writeAttribute(QStringLiteral("nome"), c.nome);
    // Back from extent to end point: a start of 10 with a width of -6 gives x2 = 4 again.
    if (c.tipo == ControlloReport::Tipo::Linea) {
        scriviNumero(w, "x1", c.x);
        scriviNumero(w, "y1", c.y);
        scriviNumero(w, "x2", c.x + c.larghezza);
        scriviNumero(w, "y2", c.y + c.altezza);
        return;
    }
    scriviNumero(w, "x", c.x);
    scriviNumero(w, "y", c.y);
    scriviNumero(w, "larghezza", c.larghezza);
    scriviNumero(w, "altezza", c.altezza);
    if (c.tipo == ControlloReport::Tipo::Riquadro)
        return;
    // From here an attribute is left out when its value is the one leggiControllo assumes for a
    // missing attribute. Changing a default in one of the two functions needs the same change in
    // the other.
    if (!c.campo.isEmpty())
        w.writeAttribute(QStringLiteral("campo"), c.campo);
    if (!c.testo.isEmpty())
        w.writeAttribute(QStringLiteral("testo"), c.testo);
    if (!c.formato.isEmpty())
        w.writeAttribute(QStringLiteral("formato"), c.formato);
    if (c.funzione != ControlloReport::Funzione::Nessuna)
        w.writeAttribute(QStringLiteral("funzione"),
                         c.funzione == ControlloReport::Funzione::Somma ? QStringLiteral("somma")
                                                                        : QStringLiteral("conteggio"));
    if (!c.speciale.isEmpty())
        w.writeAttribute(QStringLiteral("speciale"), c.speciale);
    // Alignment, font and size are written even when they are the defaults, so a saved report
    // keeps its look if those defaults change.
    w.writeAttribute(QStringLiteral("allineamento"), QLatin1String(nomeAllineamento(c.allineamento)));
    w.writeAttribute(QStringLiteral("carattere"), c.carattere);
    scriviNumero(w, "dimensione", c.dimensione);
    if (c.grassetto)
        w.writeAttribute(QStringLiteral("grassetto"), QStringLiteral("1"));
    if (c.corsivo)
        w.writeAttribute(QStringLiteral("corsivo"), QStringLiteral("1"));
    if (!c.visibile)
        w.writeAttribute(QStringLiteral("visibile"), QStringLiteral("0"));
}

void scriviSezione(QXmlStreamWriter &w, const SezioneReport &s)
{
    w.writeStartElement(QStringLiteral("sezione"));
    w.writeAttribute(QStringLiteral("nome"), s.nome);
    w.writeAttribute(QStringLiteral("tipo"), nomeTipo(s.tipo));
    scriviNumero(w, "altezza", s.altezza);
    if (s.nuovaPagina)
        w.writeAttribute(QStringLiteral("nuovaPagina"), QString::number(s.nuovaPagina));
    if (!s.script.isEmpty())
        w.writeTextElement(QStringLiteral("script"), s.script);
    for (const auto &c : s.controlli)
        scriviControllo(w, c);
    w.writeEndElement();
}

} // namespace

// The errore pointer may be null. When the file cannot be opened or is refused, the current layout
// stays as it was.
bool LayoutReport::carica(const QString &percorso, QString *errore)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errore)
            *errore = QStringLiteral("Impossibile aprire il file %1").arg(percorso);
        return false;
    }
    return caricaDaTesto(f.readAll(), errore);
}

bool LayoutReport::caricaDaTesto(const QByteArray &xml, QString *errore)
{
    LayoutReport nuovo;
    QXmlStreamReader x(xml);
    auto sbaglio = [&](const QString &testo) {
        if (errore)
            *errore = testo;
        return false;
    };
    // A root without the formato attribute is refused as well, since an empty value does not
    // match.
    if (!x.readNextStartElement() || x.name() != QLatin1String("report")
        || x.attributes().value(QLatin1String("formato")) != Formato)
        return sbaglio(QStringLiteral("Il file non è un report di questo programma."));
    // A missing or non-numeric version converts to 0 and is refused by the lower bound.
    const int versione = x.attributes().value(QLatin1String("versione")).toInt();
    if (versione < 1 || versione > VersioneFormato)
        return sbaglio(QStringLiteral("Versione del report non supportata: %1.").arg(versione));
    nuovo.titolo = x.attributes().value(QLatin1String("titolo")).toString();

    // The loop's whole context: the index of the open group, -1 outside one, and the section that
    // receives scripts and controls. Appending to the section list can move its elements, so the
    // pointer is taken again after each append.
    int gruppoAperto = -1;
    SezioneReport *sezioneAperta = nullptr;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::EndElement) {
            if (x.name() == QLatin1String("sezione"))
                sezioneAperta = nullptr;
            else if (x.name() == QLatin1String("gruppo"))
                gruppoAperto = -1;
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        const auto n = x.name();
        const auto a = x.attributes();
        if (n == QLatin1String("pagina")) {
            nuovo.orizzontale = a.value(QLatin1String("orientamento")) == QLatin1String("orizzontale");
            nuovo.margineSinistro = numero(a, "margineSinistro", 10);
            nuovo.margineSuperiore = numero(a, "margineSuperiore", 10);
            nuovo.margineDestro = numero(a, "margineDestro", 10);
            nuovo.margineInferiore = numero(a, "margineInferiore", 10);
        } else if (n == QLatin1String("dati")) {
            // Line breaks and runs of blanks become single spaces, so the query must not depend on
            // its line ends. The call also consumes the closing tag.
            nuovo.sql = x.readElementText().simplified();
        } else if (n == QLatin1String("gruppo")) {
            // Both section indices start at -1, meaning that the group has no header or footer
            // yet.
            nuovo.gruppi.append({testo(a, "nome"), testo(a, "campo"), -1, -1});
            gruppoAperto = int(nuovo.gruppi.size()) - 1;
        } else if (n == QLatin1String("sezione")) {
            const auto tipo = tipoSezione(a.value(QLatin1String("tipo")));
            if (!tipo)
                return sbaglio(QStringLiteral("Tipo di sezione sconosciuto: %1.").arg(a.value(QLatin1String("tipo"))));
            const bool diGruppo = *tipo == SezioneReport::Tipo::IntestazioneGruppo
                                  || *tipo == SezioneReport::Tipo::PiedeGruppo;
            // Group headers and footers must stand inside a gruppo element and the other types
            // outside one. A Corpo section within an open group makes the two sides differ and
            // stops the load.
            if (diGruppo != (gruppoAperto >= 0))
                return sbaglio(QStringLiteral("La sezione %1 è fuori posto.").arg(testo(a, "nome")));
            SezioneReport s;
            s.tipo = *tipo;
            // A section without a name takes its type's name, so the methods that search by
            // section name can still reach it, for example as "Corpo".
            s.nome = testo(a, "nome", nomeTipo(*tipo));
            s.altezza = numero(a, "altezza");
            s.nuovaPagina = int(numero(a, "nuovaPagina"));
            nuovo.sezioni.append(s);
            sezioneAperta = &nuovo.sezioni.last();
            if (diGruppo) {
                // The group records the index of the section just appended: with three sections
                // already in the list, the new one is 3.
                auto &g = nuovo.gruppi[gruppoAperto];
                (*tipo == SezioneReport::Tipo::IntestazioneGruppo ? g.intestazione : g.piede) = int(nuovo.sezioni.size())
                                                                                                - 1;
            }
        } else if (n == QLatin1String("script") && sezioneAperta) {
            sezioneAperta->script = x.readElementText();
        } else if (sezioneAperta
                   && (n == QLatin1String("campo") || n == QLatin1String("etichetta") || n == QLatin1String("linea")
                       || n == QLatin1String("riquadro"))) {
            sezioneAperta->controlli.append(leggiControllo(x));
        }
    }
    // A syntax error also ends the loop, so malformed XML shows up only here. The test must come
    // before the assignment, or half a layout would replace the current one.
    if (x.hasError())
        return sbaglio(QStringLiteral("Report non valido (riga %1): %2").arg(x.lineNumber()).arg(x.errorString()));
    *this = std::move(nuovo);
    return true;
}

// The order written is the fixed one below, not that of the list, so indices can differ after a
// reload. A list holding a body and then a group header comes back with the header first, and the
// group's index goes from 1 to 0.
QByteArray LayoutReport::inXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("formato"), Formato);
    w.writeAttribute(QStringLiteral("versione"), QString::number(VersioneFormato));
    w.writeAttribute(QStringLiteral("titolo"), titolo);
    w.writeEmptyElement(QStringLiteral("pagina"));
    w.writeAttribute(QStringLiteral("orientamento"),
                     orizzontale ? QStringLiteral("orizzontale") : QStringLiteral("verticale"));
    scriviNumero(w, "margineSinistro", margineSinistro);
    scriviNumero(w, "margineSuperiore", margineSuperiore);
    scriviNumero(w, "margineDestro", margineDestro);
    scriviNumero(w, "margineInferiore", margineInferiore);
    w.writeTextElement(QStringLiteral("dati"), sql);
    // Marks what has been written, so a section already put out through a group's index is not
    // repeated when its type's turn comes.
    QList<bool> scritta(sezioni.size(), false);
    auto sezioniDiTipo = [&](SezioneReport::Tipo tipo) {
        for (int i = 0; i < sezioni.size(); ++i)
            if (sezioni[i].tipo == tipo && !scritta[i]) {
                scriviSezione(w, sezioni[i]);
                scritta[i] = true;
            }
    };
    sezioniDiTipo(SezioneReport::Tipo::IntestazioneReport);
    sezioniDiTipo(SezioneReport::Tipo::IntestazionePagina);
    for (const auto &g : gruppi) {
        w.writeStartElement(QStringLiteral("gruppo"));
        w.writeAttribute(QStringLiteral("nome"), g.nome);
        w.writeAttribute(QStringLiteral("campo"), g.campo);
        // A group may lack either section: -1, like an index beyond the list, is skipped.
        for (int i : {g.intestazione, g.piede})
            if (i >= 0 && i < sezioni.size()) {
                scriviSezione(w, sezioni[i]);
                scritta[i] = true;
            }
        w.writeEndElement();
    }
    sezioniDiTipo(SezioneReport::Tipo::Corpo);
    sezioniDiTipo(SezioneReport::Tipo::PiedePagina);
    sezioniDiTipo(SezioneReport::Tipo::PiedeReport);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// The data goes to a temporary file that replaces the target only on commit, so a failed save
// leaves the previous report intact. A failed write needs no test of its own, because commit then
// answers false.
bool LayoutReport::salva(const QString &percorso) const
{
    QSaveFile f(percorso);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(inXml());
    return f.commit();
}

// Answers the first section of that type, or nullptr. The pointer leads into the section list and
// must not be kept across changes to it.
const SezioneReport *LayoutReport::sezione(SezioneReport::Tipo tipo) const
{
    for (const auto &s : sezioni)
        if (s.tipo == tipo)
            return &s;
    return nullptr;
}

void LayoutReport::SetTestoParametro(const QString &nomeParametro, const QString &testoParametro)
{
    // An empty name would be found at each position without moving the search forward, and the
    // loop below would never end.
    if (nomeParametro.isEmpty())
        return;
    for (auto &s : sezioni)
        for (auto &c : s.controlli) {
            if (c.tipo != ControlloReport::Tipo::Campo)
                continue;
            // A text that is exactly the placeholder is replaced at once and needs no word check.
            if (c.testo == nomeParametro) {
                c.testo = testoParametro;
                continue;
            }
            // A placeholder inside a text ("Deposito: @deposito @desdeposito") is replaced where
            // it stands as a whole word: "@deposito" is not the start of "@depositi".
            QString t;
            // Start of the part not yet copied. Replacing "@deposito" with "Roma" in the text
            // above finds it at 10, ends it at 19 and builds "Deposito: Roma"; the rest is added
            // after the loop. The search runs on the old text, so a value that contains the
            // placeholder is not replaced again.
            qsizetype da = 0;
            for (qsizetype i; (i = c.testo.indexOf(nomeParametro, da)) >= 0;) {
                const qsizetype fine = i + nomeParametro.size();
                // Only the character after the match decides; the end of the text also closes a
                // word.
                const bool intera = fine >= c.testo.size()
                                    || !(c.testo[fine].isLetterOrNumber() || c.testo[fine] == QLatin1Char('_'));
                t += QStringView(c.testo).mid(da, i - da).toString();
                // A match that is only the start of a longer word is copied unchanged, and the
                // search goes on after it.
                t += intera ? testoParametro : nomeParametro;
                da = fine;
            }
            // Still zero when nothing was found, and then the text is left alone.
            if (da > 0)
                c.testo = t + c.testo.mid(da);
        }
}

// Changes all field controls with this name, in whatever section they are; an unknown name does
// nothing. Labels of the same name are not touched.
void LayoutReport::SetOutputFormatCampo(const QString &nomeCampo, const QString &outputFormat)
{
    for (auto &s : sezioni)
        for (auto &c : s.controlli)
            if (c.tipo == ControlloReport::Tipo::Campo && c.nome == nomeCampo)
                c.formato = outputFormat;
}

// The search goes by the control's own name, not by the database field it shows, so the same
// control can be redirected again later under the same name.
void LayoutReport::SetFieldNameCampo(const QString &nomeCampo, const QString &nomeCampoDb)
{
    for (auto &s : sezioni)
        for (auto &c : s.controlli)
            if (c.tipo == ControlloReport::Tipo::Campo && c.nome == nomeCampo)
                c.campo = nomeCampoDb;
}

// The field stays in its section, merely marked as not visible, so the other methods still find it
// and a save keeps the mark. Labels, lines and boxes of that name are unaffected.
void LayoutReport::NascondiControllo(const QString &nomeControllo)
{
    for (auto &s : sezioni)
        for (auto &c : s.controlli)
            if (c.tipo == ControlloReport::Tipo::Campo && c.nome == nomeControllo)
                c.visibile = false;
}

// Acts on labels only; a field's text goes through SetTestoParametro instead.
void LayoutReport::SetCaptionLabel(const QString &nomeLabel, const QString &captionLabel)
{
    for (auto &s : sezioni)
        for (auto &c : s.controlli)
            if (c.tipo == ControlloReport::Tipo::Etichetta && c.nome == nomeLabel)
                c.testo = captionLabel;
}

// Replaces the whole script in each section of that name. An empty script removes it, since
// scriviSezione then writes no script element.
void LayoutReport::SetScriptToSection(const QString &nomeSezione, const QString &script)
{
    for (auto &s : sezioni)
        if (s.nome == nomeSezione)
            s.script = script;
}

// Overwrites any page-break value the section had. Being non-zero, it is also written out when the
// layout is saved.
void LayoutReport::AttivaPageBreakDopoSezione(const QString &nomeSezione)
{
    for (auto &s : sezioni)
        if (s.nome == nomeSezione)
            s.nuovaPagina = 2;
}
