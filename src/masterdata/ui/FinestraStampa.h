#pragma once

#include "lookup/ui/RicercaDaCampo.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <optional>

class GestoreCampi;
class QLineEdit;
class QToolBar;

// A print selection window: the tool bar with "mnuStampa" and "mnuEsci" (a tool first
// validates the focused field), Enter that prints, and the selection fields of an archive code
// or of a zone and subzone, each with its lookup on F4 and its check on leaving.
class FinestraStampa : public QDialog
{
    Q_OBJECT

public:
    // Prints with the window's selection; false when nothing was printed.
    virtual bool Stampa() = 0;

protected:
    // A code field of an archive.
    struct CodiceArchivio
    {
        // The lookup F4 opens (and letters typed in the field open), on the field's text.
        FunzioneRicerca ricerca;
        // The code as the archive writes it ("7" -> "000007"); empty for no code.
        std::function<QString(const QString &)> formatta;
        // The description of a code, nullopt when the archive has no such code; unset, the
        // code is only formatted, never refused.
        std::function<std::optional<QString>(const QString &)> descrizione;
        QString messaggio = QStringLiteral("CODICE non in archivio.");
        // A click on it opens the lookup, as F4 does.
        QWidget *etichetta = nullptr;
    };

    // A customer or supplier code (six digits) of the kind `tipo` gives when asked; its
    // description is the name.
    static CodiceArchivio codiceCliFor(std::function<QString()> tipo);

    explicit FinestraStampa(QWidget *parent = nullptr);
    ~FinestraStampa() override;

    // After the form is set up: the tool bar above it; `invioStampa` false leaves Enter to the
    // dialog.
    void preparaStampa(bool invioStampa = true);
    // Letters open the lookup; nothing or zeros empty the code and its description box; a
    // code the archive lacks beeps, shows the message with the caption as title and keeps
    // the focus.
    void codiceArchivio(QLineEdit *codice, QLineEdit *descrizione, CodiceArchivio regole);
    // The zone ("CODICE ZONA non in archivio.") and its subzone; F4 on either looks up both.
    void zonaSottozona(QLineEdit *codiceZona, QLineEdit *zona, QLineEdit *codiceSottozona, QLineEdit *sottozona);

    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    GestoreCampi *m_campi;
    QToolBar *m_barra = nullptr;

private:
    struct Codice
    {
        QLineEdit *descrizione = nullptr;
        CodiceArchivio regole;
    };

    bool validaCodice(QLineEdit *codice);
    void cercaCodice(QLineEdit *codice);
    bool validaZona();
    bool validaSottozona();
    void cercaZona();

    QHash<QLineEdit *, Codice> m_codici;
    QHash<QObject *, QLineEdit *> m_etichette;
    QLineEdit *m_codiceZona = nullptr;
    QLineEdit *m_zona = nullptr;
    QLineEdit *m_codiceSottozona = nullptr;
    QLineEdit *m_sottozona = nullptr;
    bool m_invioStampa = true;
};
