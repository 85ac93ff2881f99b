#!/usr/bin/env python3
"""Writes the dialog templates as Qt Designer files beside this script.

The layouts are kept here in dialog units, the unit the dialogs were designed in, and
converted once: x * 1.5 px and y * 1.625 px (an 8-point dialog font at 96 dpi). Each edge is
converted on its own so that controls that touch in dialog units still touch in pixels.
Every control is named by its role ("eventButton") and keeps its id in the property
"controlId".

The same tables also give the Windows edition's templates, dialogs.rc, in dialog units as
they stand, so the two front-ends cannot drift apart.

Standard library only: python3 res/make_templates.py
With --check it writes nothing and fails when a committed file differs from the tables.
"""

import math
import os
import sys
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))

# Every file this script makes, by name, as it should read.
OUTPUTS = {}


def px(value, ratio):
    return int(math.floor(value * ratio + 0.5))


def rect(x, y, w, h):
    left, top = px(x, 1.5), px(y, 1.625)
    return left, top, px(x + w, 1.5) - left, px(y + h, 1.625) - top


def prop(name, inner):
    return f'    <property name="{name}">\n     {inner}\n    </property>\n'


def string(text):
    return f'<string>{escape(text)}</string>'


class Control:
    """One control: its Qt Designer text and what its Win32 template line needs."""

    def __init__(self, ui, cls, name, control_id, units, text, extra, dynamic, list_height,
                 pictures=None):
        self.ui = ui
        self.cls = cls
        self.name = name
        self.control_id = control_id
        self.units = units
        self.text = text
        self.extra = extra
        self.dynamic = dynamic
        self.list_height = list_height
        self.pictures = pictures


def control(cls, name, control_id, x, y, w, h, text=None, extra=(), dynamic=(),
            list_height=None, pictures=None):
    left, top, width, height = rect(x, y, w, h)
    body = prop('geometry', f'<rect><x>{left}</x><y>{top}</y><width>{width}</width>'
                            f'<height>{height}</height></rect>')
    if text is not None:
        body += prop('text', string(text))
    for name_, inner in extra:
        body += prop(name_, inner)
    if control_id is not None:
        body += f'    <property name="controlId" stdset="0">\n     <number>{control_id}</number>\n    </property>\n'
    for name_, inner in dynamic:
        body += f'    <property name="{name_}" stdset="0">\n     {inner}\n    </property>\n'
    ui = f'   <widget class="{cls}" name="{name}">\n{body}   </widget>\n'
    return Control(ui, cls, name, control_id, (x, y, w, h), text, tuple(extra),
                   tuple(dynamic), list_height, pictures)


CENTRED = ('alignment', '<set>Qt::AlignCenter</set>')
LEFT = ('alignment', '<set>Qt::AlignLeft|Qt::AlignVCenter</set>')
DISABLED = ('enabled', '<bool>false</bool>')
HIDDEN = ('visible', '<bool>false</bool>')
NO_FOCUS = ('focusPolicy', '<enum>Qt::NoFocus</enum>')
TAB_FOCUS = ('focusPolicy', '<enum>Qt::StrongFocus</enum>')


# A static shows its text as it stands: the service's names and the terminal's texts go in
# as plain text, never as markup.
PLAIN = ('textFormat', '<enum>Qt::PlainText</enum>')


def label(name, control_id, x, y, w, h, text, align=CENTRED, extra=()):
    return control('QLabel', name, control_id, x, y, w, h, text, (align, PLAIN) + tuple(extra))


def edit(name, control_id, x, y, w, h, password=False):
    extra = [CENTRED, TAB_FOCUS]
    if password:
        extra.append(('echoMode', '<enum>QLineEdit::Password</enum>'))
    return control('QLineEdit', name, control_id, x, y, w, h, None, extra)


def picture_button(name, control_id, x, y, w, h, text, extra=(), pictures=None):
    """pictures: the button's faces, (normal, pressed, disabled); 0 where it has none."""
    return control('CTransparentBitmapButton', name, control_id, x, y, w, h, text, extra,
                   pictures=pictures)


def template(number, cls, caption, controls, tab_order, role, more_ids=()):
    width, height = px(171, 1.5), px(284, 1.625)
    size = f'<size><width>{width}</width><height>{height}</height></size>'
    tabs = ''.join(f'  <tabstop>{name}</tabstop>\n' for name in tab_order)
    text = f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- Written by make_templates.py from dialog units; edit the script, not this file. -->
<ui version="4.0">
 <class>{cls}</class>
 <widget class="QDialog" name="{cls}">
  <property name="geometry">
   <rect><x>0</x><y>0</y><width>{width}</width><height>{height}</height></rect>
  </property>
  <property name="minimumSize">
   {size}
  </property>
  <property name="maximumSize">
   {size}
  </property>
  <property name="windowTitle">
   {string(caption)}
  </property>
  <property name="templateId" stdset="0">
   <number>{number}</number>
  </property>
{''.join(c.ui for c in controls)} </widget>
 <customwidgets>
  <customwidget>
   <class>CTransparentBitmapButton</class>
   <extends>QPushButton</extends>
   <header>qt/CTransparentBitmapButton.h</header>
  </customwidget>
 </customwidgets>
 <tabstops>
{tabs} </tabstops>
 <resources>
  <include location="dadudez.qrc"/>
 </resources>
 <connections/>
</ui>
'''
    OUTPUTS[f'dialog{number}.ui'] = text.encode('utf-8')
    RC_TEMPLATES.append(rc_template(number, caption, controls, tab_order))
    ID_GROUPS.append(id_group(role, number, controls, more_ids))


# --- Win32 templates -----------------------------------------------------------------------

RC_TEMPLATES = []


def rc_string(text):
    return '"' + text.replace('"', '""') + '"'


def rc_styles(c, tab_stops):
    """The window class and style a Qt control stands for in a Win32 template."""
    extra = set(c.extra)
    if c.cls == 'QLabel' and any(name == 'pixmap' for name, _ in c.extra):
        cls, styles = 'Static', ['SS_BITMAP']
    elif c.cls == 'QLabel':
        # Texts from the service and the terminal are shown as they stand: "&" is no mnemonic.
        cls, styles = 'Static', ['SS_LEFT' if LEFT in extra else 'SS_CENTER', 'SS_NOPREFIX']
    elif c.cls == 'QLineEdit':
        cls, styles = 'Edit', ['ES_CENTER', 'ES_AUTOHSCROLL', 'WS_BORDER']
        if ('echoMode', '<enum>QLineEdit::Password</enum>') in extra:
            styles.append('ES_PASSWORD')
    elif c.cls == 'QCheckBox':
        cls, styles = 'Button', ['BS_AUTOCHECKBOX']
    elif c.cls == 'CTransparentBitmapButton':
        cls, styles = 'Button', ['BS_OWNERDRAW']
    elif c.cls == 'QListWidget':
        cls, styles = 'ListBox', ['LBS_NOTIFY', 'LBS_NOINTEGRALHEIGHT', 'WS_VSCROLL', 'WS_BORDER']
    elif c.cls == 'QComboBox':
        cls, styles = 'ComboBox', ['CBS_DROPDOWNLIST', 'WS_VSCROLL']
        if ('sorted', '<bool>true</bool>') in c.dynamic:
            styles.append('CBS_SORT')
    elif c.cls == 'QProgressBar':
        cls, styles = 'msctls_progress32', ['PBS_SMOOTH', 'WS_BORDER']
    else:
        raise ValueError(f'no Win32 control for {c.cls}')
    if c.name in tab_stops and NO_FOCUS not in extra:
        styles.append('WS_TABSTOP')
    if DISABLED in extra:
        styles.append('WS_DISABLED')
    if HIDDEN in extra:
        styles.append('NOT WS_VISIBLE')
    return cls, ' | '.join(styles)


def rc_template(number, caption, controls, tab_order):
    # A dialog's Tab order is its template order, so the tables list the tab stops in it.
    listed = [c.name for c in controls if c.name in tab_order]
    if listed != list(tab_order):
        raise ValueError(f'template {number}: controls {listed} out of Tab order {tab_order}')
    lines = [
        f'{number} DIALOGEX 0, 0, 171, 284',
        'STYLE DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU',
        f'CAPTION {rc_string(caption)}',
        'FONT 8, "MS Shell Dlg", 400, 0, 0x1',
        'BEGIN',
    ]
    # A dialog's first control is the top of its z-order (Qt stacks the other way round), so
    # a picture that lies behind other controls goes last.
    pictures = [c for c in controls if any(name == 'pixmap' for name, _ in c.extra)]
    for c in [c for c in controls if c not in pictures] + pictures:
        cls, styles = rc_styles(c, tab_order)
        pixmap = [inner for name, inner in c.extra if name == 'pixmap']
        # A picture static names its bitmap resource by number, which is its own id.
        text = str(c.control_id) if pixmap else rc_string(c.text or '')
        x, y, w, h = c.units
        if c.list_height is not None:
            h = c.list_height
        control_id = -1 if c.control_id is None else c.control_id
        lines.append(f'    CONTROL {text}, {control_id}, {rc_string(cls)}, {styles}, '
                     f'{x}, {y}, {w}, {h}')
    lines.append('END')
    return '\n'.join(lines) + '\n'


def rc_file():
    head = """// Written by make_templates.py from dialog units; edit the script, not this file.
// The Windows edition's dialog templates, the same tables as the .ui files.
#pragma code_page(1252)

LANGUAGE LANG_FRENCH, SUBLANG_FRENCH

"""
    text = head + '\n'.join(RC_TEMPLATES)
    OUTPUTS['dialogs.rc'] = text.encode('cp1252')


# --- The ids header -----------------------------------------------------------------------

ID_GROUPS = []

# Pictures that belong to no one control.
PROGRAM_PICTURES = [
    ('kIcon', 128, "The program's icon."),
    ('kBackground', 202, 'The painted background behind every dialog.'),
]

# The busy dialog's animation: the sheet leaves the stack of tickets and reaches the computer.
BUSY_FRAMES = [185, 186, 187, 188, 189, 190, 191, 184]
# Until the first tick the dialog shows the third picture, not the first frame's: the first
# three are loaded in turn when it opens and the last one stays.
BUSY_OPENING_PICTURE = 187

TIMERS = [
    ('kStatusBlink', 40002, "The console's status message blinks while a flow waits."),
    ('kBusyAnimation', 40003, "The busy dialog's next frame."),
]


def constant_name(role):
    return 'k' + role[0].upper() + role[1:]


def id_group(role, number, controls, more_ids):
    lines = [f'namespace {role} {{', f'inline constexpr int kTemplate = {number};']
    for c in controls:
        if c.control_id is not None:
            lines.append(f'inline constexpr int {constant_name(c.name)} = {c.control_id};')
    for c in controls:
        if c.pictures is not None:
            faces = ', '.join(str(face) for face in c.pictures)
            lines.append(f'inline constexpr ButtonPictures {constant_name(c.name)}Pictures = '
                         f'{{{faces}}};')
    lines.extend(more_ids)
    lines.append(f'}}  // namespace {role}')
    return '\n'.join(lines) + '\n'


def ids_header():
    pictures = ''.join(f'// {why}\ninline constexpr int {name} = {number};\n'
                       for name, number, why in PROGRAM_PICTURES)
    timers = ''.join(f'// {why}\ninline constexpr unsigned {name} = {number};\n'
                     for name, number, why in TIMERS)
    text = f"""// Written by make_templates.py; edit the script, not this file.
// The numbers of the templates, controls, pictures and timers, named by role once for both
// front-ends and the tests. A picture static's id is its picture's.
#pragma once

namespace ResourceIds {{

// A picture button's faces; 0 where the button has none.
struct ButtonPictures
{{
    int normal;
    int pressed;
    int disabled;
}};

{pictures}
{chr(10).join(ID_GROUPS)}
namespace Timer {{
{timers}}}  // namespace Timer

}}  // namespace ResourceIds
"""
    OUTPUTS['ResourceIds.h'] = text.encode('ascii')


def login():
    template(102, 'Dialog102', 'Connexion en cours ...', [
        label('loginCaption', 1007, 14, 76, 143, 9, 'Login'),
        edit('loginEdit', 1003, 24, 87, 122, 12),
        label('passwordCaption', 1008, 13, 124, 144, 9, 'Mot de Passe'),
        edit('passwordEdit', 1004, 24, 135, 121, 12, password=True),
        control('QCheckBox', 'keepPassword', 1045, 33, 161, 101, 10, 'Conserver le mot de passe',
                [TAB_FOCUS]),
        picture_button('validerButton', 1028, 58, 208, 58, 13, '&Valider', [DISABLED],
                       pictures=(156, 157, 164)),
    ], ['loginEdit', 'passwordEdit', 'keepPassword', 'validerButton'], 'Login')


def list_choice():
    template(133, 'Dialog133', 'Dialog', [
        control('QListWidget', 'entryList', 1024, 7, 7, 157, 211, None, [
            ('sortingEnabled', '<bool>false</bool>'),
            ('verticalScrollBarPolicy', '<enum>Qt::ScrollBarAsNeeded</enum>'),
            ('horizontalScrollBarPolicy', '<enum>Qt::ScrollBarAlwaysOff</enum>'),
            ('selectionMode', '<enum>QAbstractItemView::SingleSelection</enum>'),
            ('frameShape', '<enum>QFrame::StyledPanel</enum>'),
        ]),
        picture_button('okButton', 1, 124, 224, 37, 13, '&Ok', [DISABLED],
                       pictures=(167, 168, 169)),
    ], ['entryList', 'okButton'], 'List')


LAMP = (209, 0, 208)


def console():
    # The lamp panel comes first so that the lamps and their captions lie on top of it.
    template(141, 'Dialog141', 'morvanel', [
        control('QLabel', 'lampPanel', 210, 10, 185, 149, 54, None, [
            ('pixmap', '<pixmap resource="dadudez.qrc">:/res/210.bmp</pixmap>'),
        ]),
        picture_button('eventButton', 1028, 49, 60, 73, 18, '&Evenement',
                       pictures=(158, 160, 163)),
        picture_button('printButton', 1029, 30, 110, 54, 13, 'Imprimer', pictures=(204, 205, 206)),
        picture_button('drainButton', 1072, 93, 110, 55, 13, 'Vidange', pictures=(211, 214, 213)),
        # A lamp is lit when enabled: its "pressed" face is never shown.
        picture_button('lampConnected', 1044, 22, 194, 7, 7, '', [DISABLED, NO_FOCUS],
                       pictures=LAMP),
        picture_button('lampServiceUpdated', 1045, 22, 209, 7, 7, '', [DISABLED, NO_FOCUS],
                       pictures=LAMP),
        picture_button('lampTerminalUpdated', 1046, 22, 223, 7, 7, '', [DISABLED, NO_FOCUS],
                       pictures=LAMP),
        label('statusText', 1063, 11, 155, 146, 8, '--- MESSAGE ---', extra=[HIDDEN]),
        # A drop-down list's Win32 template height includes its open list; the closed box
        # takes the height the style gives it.
        control('QComboBox', 'portList', 1064, 26, 140, 120, 13, None, [
            ('maxVisibleItems', '<number>8</number>'),
            TAB_FOCUS,
        ], dynamic=[('sorted', '<bool>true</bool>')], list_height=88),
        control('QProgressBar', 'progressBar', 1065, 10, 164, 149, 8, None, [
            ('textVisible', '<bool>false</bool>'),
            ('value', '<number>0</number>'),
            HIDDEN,
        ]),
        label('eventText', 1067, 2, 89, 166, 11, 'Aucun'),
        label('performanceText', 1068, 1, 99, 168, 8, ''),
        label('eventCaption', 1071, 2, 79, 166, 8, 'Evénement en cours :'),
        label('portCaption', 1069, 1, 129, 167, 8, 'Port de communication :'),
        label('statusCaption', 1070, 2, 176, 166, 8, 'Statut :'),
        label('lampConnectedCaption', None, 33, 193, 122, 9, 'Connexion au terminal', LEFT),
        label('lampServiceUpdatedCaption', None, 33, 208, 120, 9, 'Mise à jour de la base distante',
              LEFT),
        label('lampTerminalUpdatedCaption', None, 34, 222, 121, 9, 'Mise à jour du terminal de lecture',
              LEFT),
    ], ['eventButton', 'printButton', 'drainButton', 'portList'], 'Console')


def busy():
    template(194, 'Dialog194', 'Téléchargement en cours  ...', [
        picture_button('animation', 1028, 42, 81, 87, 24, 'Animation', [NO_FOCUS]),
    ], ['animation'], 'Busy', [
        f'inline constexpr int kFrames[] = {{{", ".join(str(f) for f in BUSY_FRAMES)}}};',
        f'inline constexpr int kOpeningPicture = {BUSY_OPENING_PICTURE};',
    ])


def main(check):
    login()
    list_choice()
    console()
    busy()
    rc_file()
    ids_header()
    stale = []
    for name, data in OUTPUTS.items():
        path = os.path.join(HERE, name)
        if check:
            try:
                with open(path, 'rb') as existing:
                    if existing.read() != data:
                        stale.append(name)
            except OSError:
                stale.append(name)
        else:
            with open(path, 'wb') as out:
                out.write(data)
    for name in stale:
        print(f'{name} differs from make_templates.py; run python3 res/make_templates.py',
              file=sys.stderr)
    return 1 if stale else 0


if __name__ == '__main__':
    sys.exit(main('--check' in sys.argv[1:]))
