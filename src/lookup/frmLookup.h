#pragma once

#include "lookup/IstruzioneRicerca.h"

#include "controls/ui/DialogoBase.h"

#include <memory>

class ArchivioRicerca;
class ModelloRicerca;

namespace Ui {
class frmLookup;
}

// The result window of every lookup: the rows of one statement in a grid, sorted from the
// header, chosen with Enter, double click or OK; Esc closes without a choice; the filter tool
// asks the lookup for its filter window again. Column widths are saved per workstation and
// per lookup title.
class frmLookup final : public DialogoBase
{
    Q_OBJECT
public:
    explicit frmLookup(ArchivioRicerca &archivio, QWidget *parent = nullptr);
    ~frmLookup() override;

    void Esegui_Comando_Form(const QString &comando);
    void impostaIstruzione(const IstruzioneRicerca &istr);
    // Runs the statement and fills the grid; the database's refusal is reported here.
    void EseguiQuery(const QString &ordinamento = {});
    void MsgBar(const QString &messaggio, bool pausa = false);
    QString Sql() const;
    QString ChiaveSelezionata() const { return m_chiave; }
    int ColonnaCodice() const { return m_colonnaCodice; }
    void setColonnaCodice(int c) { m_colonnaCodice = c; }
    void mostraFiltri(bool si);
    // Width in twips (the design's 7635 otherwise).
    void impostaLarghezza(int twips);

    void SalvaFormatoGriglia();
    void CaricaFormatoGriglia();
    ModelloRicerca *modello() const { return m_modello; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString nomeLarghezza(int colonna) const;

    std::unique_ptr<Ui::frmLookup> ui;
    ArchivioRicerca &m_archivio;
    IstruzioneRicerca m_istr;
    ModelloRicerca *m_modello = nullptr;
    QString m_chiave;
    int m_colonnaCodice = 0;
    bool m_larghezzeFatte = false;
};
