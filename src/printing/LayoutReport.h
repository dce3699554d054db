#pragma once

#include <QList>
#include <QString>

// A report layout: the program's own XML file ("Stampa <name>.xml"), read and written by
// LayoutReport. Lengths are millimetres, font sizes points. The file names its format and
// version on the root element:
//
//   <report formato="corvella-report" versione="1" titolo="...">
//     <pagina orientamento="verticale|orizzontale" margineSinistro=".." margineSuperiore=".."
//             margineDestro=".." margineInferiore=".."/>
//     <dati>SELECT ...</dati>                     the record source
//     <sezione nome=".." tipo="IntestazioneReport|IntestazionePagina|Corpo|PiedePagina|PiedeReport"
//              altezza=".." nuovaPagina="0|2"> controls </sezione>
//     <gruppo nome=".." campo="column">           one level of grouping, outermost first
//       <sezione tipo="IntestazioneGruppo" ...>   <sezione tipo="PiedeGruppo" ...>
//     </gruppo>
//   </report>
//
// Controls: <campo nome x y larghezza altezza campo="column" testo formato funzione="somma|conteggio"
// speciale="pagina|data" allineamento="sinistra|destra|centro" carattere dimensione grassetto
// corsivo visibile/>, <etichetta nome x y larghezza altezza testo .../>, <linea x1 y1 x2 y2/>,
// <riquadro x y larghezza altezza/>.

struct ControlloReport
{
    enum class Tipo { Campo, Etichetta, Linea, Riquadro };
    enum class Funzione { Nessuna, Somma, Conteggio };
    Tipo tipo = Tipo::Campo;
    QString nome;
    double x = 0, y = 0, larghezza = 0, altezza = 0; // a line: x,y to x+larghezza,y+altezza
    QString campo;                                   // the bound column
    QString testo;                                   // a field's fixed text, a label's caption
    QString formato;                                 // display format of a field
    Funzione funzione = Funzione::Nessuna;
    QString speciale;     // "pagina": the page number; "data": today's date (after testo)
    int allineamento = 0; // 0 left, 1 right, 2 centred (the text-box codes of the print object)
    QString carattere = QStringLiteral("Arial");
    double dimensione = 8;
    bool grassetto = false;
    bool corsivo = false;
    bool visibile = true;
};

struct SezioneReport
{
    enum class Tipo {
        IntestazioneReport,
        IntestazionePagina,
        IntestazioneGruppo,
        Corpo,
        PiedeGruppo,
        PiedePagina,
        PiedeReport
    };
    Tipo tipo = Tipo::Corpo;
    QString nome;
    double altezza = 0;
    int nuovaPagina = 0; // 2: a new page after the section
    QString script;      // kept with the layout; no section runs a script
    QList<ControlloReport> controlli;
};

struct GruppoReport
{
    QString nome;
    QString campo;
    int intestazione = -1; // index into sezioni, -1 when none
    int piede = -1;
};

class LayoutReport
{
public:
    static constexpr int VersioneFormato = 1;

    QString titolo;
    bool orizzontale = false;
    double margineSinistro = 10, margineSuperiore = 10, margineDestro = 10, margineInferiore = 10;
    QString sql;
    QList<SezioneReport> sezioni; // in file order
    QList<GruppoReport> gruppi;   // outermost first

    // False with a message in *errore for a file that is missing, not well formed, of another
    // format or of a newer version.
    [[nodiscard]] bool carica(const QString &percorso, QString *errore = nullptr);
    [[nodiscard]] bool caricaDaTesto(const QByteArray &xml, QString *errore = nullptr);
    [[nodiscard]] bool salva(const QString &percorso) const;
    QByteArray inXml() const;

    const SezioneReport *sezione(SezioneReport::Tipo tipo) const;

    // Edits by name: every section and control is visited; names and texts match exactly.
    void SetTestoParametro(const QString &nomeParametro, const QString &testoParametro);
    void SetOutputFormatCampo(const QString &nomeCampo, const QString &outputFormat);
    void SetFieldNameCampo(const QString &nomeCampo, const QString &nomeCampoDb);
    void NascondiControllo(const QString &nomeControllo);
    void SetCaptionLabel(const QString &nomeLabel, const QString &captionLabel);
    void SetScriptToSection(const QString &nomeSezione, const QString &script);
    void AttivaPageBreakDopoSezione(const QString &nomeSezione);
};
