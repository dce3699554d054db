#pragma once

#include <QPointer>
#include <QString>

#include <memory>

class frmAvviso;

// Drives the notice window: fill it from a file or from text, then show it as a notice or as
// the question whether to go on. One shared object lives from start-up to exit.
class clsAvviso
{
public:
    clsAvviso();
    ~clsAvviso();

    // True when the user chose Prosegui. Width and height in twips, 0 to keep them.
    bool MostraAvviso(const QString &titolo, bool chiediProsegui, bool modale, int larghezza = 0, int altezza = 0);
    void CaricaFileAvviso(const QString &nomeFile);
    void AggiungiTestoAvviso(const QString &testo);

    // The text as kept (line breaks CR LF).
    QString testo() const { return m_testo; }
    // Made at its first use: most sessions never show a notice.
    frmAvviso *finestra() const;

private:
    void mostraTesto();

    mutable std::unique_ptr<frmAvviso> m_finestra;
    QString m_testo;
};
