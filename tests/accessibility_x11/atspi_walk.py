#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""atspi_walk.py KRUM ARTIFACTS

Starts the program and, as a screen reader would, only through AT-SPI: closes the splash
window (and the notice on its dates) with their "OK" actions, checks the roles and names of the
main window's controls, presses "Улицы", which must put the focus into the street search box,
and chooses a street with its list item's action, which must show it at 125 m; turns the
wheel with Ctrl over the map (through XTEST, as a real wheel); opens and closes the about
window; chooses a category, whose results list must take the focus. Checks that the items of
hidden lists are not showing, that the clock keeps its name and that the windows' class is the one the desktop entry names. Ends with "Выход" and exit code 0.
"""

import os
import subprocess
import sys
import time

import pyatspi

KRUM, ARTIFACTS = sys.argv[1], sys.argv[2]
MAIN = "Электронная карта города Крумь"
SPLASH = "Электронная карта города Крумь "
NOTICE = "Внимание"

# (control, AT-SPI role, accessible name): what a screen reader announces for each.
CONTROLS = [
    ("Panel1", "tool bar", "Панель кнопок"),
    ("Button1", "push button", "Историческая справка"),
    ("Button2", "push button", "О программе"),
    ("Button3", "push button", "Печать"),
    ("Button5", "push button", "Телефоны"),
    ("Button4", "push button", "Выход"),
    ("Panel3", "panel", "Навигатор"),
    ("Label1", "label", "НАВИГАТОР"),
    ("Image2", "image", "Эмблема города"),
    ("Memo1", "text", "Сведения"),
    ("GroupBox1", "panel", "Масштаб и прокрутка"),
    ("Label2", "label", "Масштаб"),
    ("Label4", "label", "1 км"),
    ("BitBtnL", "push button", "Влево"),
    ("BitBtnUp", "push button", "Вверх"),
    ("BitBtnRi", "push button", "Вправо"),
    ("BitBtnDown", "push button", "Вниз"),
    ("But_1000", "push button", "Масштаб 1 км"),
    ("But_500", "push button", "Масштаб 500 м"),
    ("But1_1", "push button", "Масштаб 200 м"),
    ("But1_15", "push button", "Масштаб 125 м"),
    ("GroupOrg", "panel", "Организации"),
    ("ButAdm", "push button", "Администр."),
    ("ButKom", "push button", "Коммерчес."),
    ("GroupFind", "panel", "Поиск"),
    ("ButStreet", "push button", "Улицы"),
    ("GroupBox2", "panel", "Спонсор выпуска"),
    ("Image3", "image", "Реклама спонсора"),
    ("ListBox1", "list", "Список улиц"),
    ("ListBox2", "list", "Разделы"),
    ("ListBox3", "list", "Разделы"),
    ("Edit1", "text", "Поиск улицы"),
    ("Edit2", "text", "Поиск организации"),
    ("Memo2", "text", "Примечание"),
    ("ScrollBox1", "panel", "Карта города"),
    ("Image1", "image", "Карта"),
    ("Label3", "label", "Часы"),
    ("ScrollBox1's bars", "scroll bar", "Прокрутка карты по горизонтали"),
    ("ScrollBox1's bars", "scroll bar", "Прокрутка карты по вертикали"),
]

# (control, role, description): the ones whose name is their changing text, and the shortcuts
# a screen reader reads out with the buttons.
DESCRIBED = [
    ("Panel4", "status bar", "Верхняя строка сообщений"),
    ("Panel2", "status bar", "Нижняя строка сообщений"),
    ("BitBtnL", "push button", "Сдвинуть карту влево (← на карте, Alt+←)"),
    ("Memo1", "text", "Ctrl+Tab — к следующему полю"),
    ("But_500", "push button", "Ctrl+= — крупнее"),
]

failures = []


def fail(message):
    print("atspi: " + message, file=sys.stderr)
    failures.append(message)


def wait_for(what, probe, seconds=10.0):
    end = time.monotonic() + seconds
    while True:
        try:
            found = probe()
        except Exception:  # an object that went away while it was looked at
            found = None
        if found:
            return found
        if time.monotonic() > end:
            return None
        time.sleep(0.05)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find(root, role, name=None, description=None):
    for n in walk(root):
        if n.getRoleName() != role:
            continue
        if name is not None and n.name != name:
            continue
        if description is not None and description not in n.description:
            continue
        return n
    return None


def showing(node):
    return node is not None and node.getState().contains(pyatspi.STATE_SHOWING)


def action(node, name):
    act = node.queryAction()
    for i in range(act.nActions):
        if act.getName(i) == name:
            return act.doAction(i)
    raise RuntimeError(f"{node.name!r} has no action {name!r}")


def our_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == proc.pid:
            return app
    return None


def window(name, role):
    app = our_app()
    w = app and next((c for c in app if c is not None and c.getRoleName() == role
                      and c.name == name), None)
    return w if showing(w) else None


log = open(os.path.join(ARTIFACTS, "krum.log"), "w")
proc = subprocess.Popen([KRUM], stdout=log, stderr=subprocess.STDOUT)
try:
    if not wait_for("the program on the bus", our_app, 20):
        sys.exit("atspi: the program never showed up on the accessibility bus")

    splash = wait_for("the splash window", lambda: window(SPLASH, "dialog"), 20)
    if not splash:
        sys.exit("atspi: no splash window")
    action(find(splash, "push button", "OK"), "Press")
    notice = wait_for("the notice", lambda: window(NOTICE, "dialog"), 2)
    if notice:
        action(find(notice, "push button", "OK"), "Press")
    main = wait_for("the main window", lambda: window(MAIN, "frame"), 20)
    if not main:
        sys.exit("atspi: the main window is not a showing frame named " + repr(MAIN))

    for control, role, name in CONTROLS:
        if not find(main, role, name):
            fail(f"{control}: no {role} named {name!r}")
    for control, role, description in DESCRIBED:
        if not find(main, role, description=description):
            fail(f"{control}: no {role} described with {description!r}")

    # The items of the category lists, hidden at start, are not showing.
    for categories in [n for n in walk(main) if n.getRoleName() == "list" and n.name == "Разделы"]:
        if any(showing(categories.getChildAtIndex(i)) for i in range(categories.childCount)):
            fail("an item of a hidden category list is showing")

    # The clock's name stays while its time changes.
    time.sleep(2.5)
    if not find(main, "label", "Часы"):
        fail("the clock's name changed with its time")

    # Every window carries the class that krum.desktop names in StartupWMClass.
    ids = subprocess.run(["xdotool", "search", "--name", "^" + MAIN + "$"], capture_output=True,
                         text=True).stdout.split()
    if not ids:
        fail("no X window named " + repr(MAIN))
    else:
        wm_class = subprocess.run(["xprop", "-id", ids[0], "WM_CLASS"], capture_output=True,
                                  text=True).stdout.strip()
        if wm_class != 'WM_CLASS(STRING) = "krum", "krum"':
            fail("the main window's class is " + repr(wm_class))

    # "Улицы" through its action: the street list is shown and the search box has the focus.
    action(find(main, "push button", "Улицы"), "Press")
    streets = wait_for("the street list", lambda: (lambda l: l if showing(l) and l.childCount
                                                   else None)(find(main, "list", "Список улиц")))
    if not streets:
        sys.exit("atspi: no street list after 'Улицы'")
    search = find(main, "text", "Поиск улицы")
    if not wait_for("focus in the search box",
                    lambda: search.getState().contains(pyatspi.STATE_FOCUSED), 5):
        fail("after 'Улицы' the focus is not in the street search box")

    # A street through its list item's action: its name in "Сведения", the map at 125 m.
    item = streets.getChildAtIndex(min(5, streets.childCount - 1))
    street = item.name
    action(item, "Toggle")
    memo = find(main, "text", "Сведения")
    if not wait_for("the street's name in Сведения",
                    lambda: memo.queryText().getText(0, -1) == street, 5):
        fail(f"choosing {street!r} left 'Сведения' at {memo.queryText().getText(0, -1)!r}")
    if not wait_for("the scale 125 м", lambda: find(main, "label", "125 м"), 5):
        fail("choosing a street did not bring the map to 125 м")

    # A real wheel turned with Ctrl over the map picture reaches the viewport and the scale
    # buttons' handler: one notch, one scale smaller.
    box = find(main, "panel", "Карта города").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                    str(box.y + box.height // 2), "keydown", "ctrl", "click", "5", "keyup",
                    "ctrl"], check=True)
    if not wait_for("the scale 200 м", lambda: find(main, "label", "200 м"), 5):
        fail("Ctrl and a wheel notch down over the map did not bring the map to 200 м")

    # A category chosen through its item's action: the list of its organisations takes the
    # focus, never a hidden control or the top bar.
    action(find(main, "push button", "Администр."), "Press")
    offices = wait_for("the administrative categories", lambda: next(
        (n for n in walk(main) if n.getRoleName() == "list" and n.name == "Разделы"
         and showing(n)), None), 5)
    if not offices:
        fail("no category list after 'Администр.'")
    else:
        action(offices.getChildAtIndex(1), "Toggle")
        results = wait_for("the results in focus", lambda: (lambda l: l if l and l.getState().contains(
            pyatspi.STATE_FOCUSED) else None)(find(main, "list", "Список организаций")), 5)
        if not results:
            fail("after a category the focus is not in the list of its organisations")

    # A small window: "О программе" opens it, its picture is named, its "OK" closes it.
    action(find(main, "push button", "О программе"), "Press")
    about = wait_for("the about window",
                     lambda: window("Электронная карта города КРУМЬ", "dialog"), 10)
    if not about:
        fail("'О программе' opened no dialog")
    else:
        if not find(about, "image", "О программе"):
            fail("the about window's picture is not an image named 'О программе'")
        action(find(about, "push button", "OK"), "Press")
        if not wait_for("the about window closed", lambda: not showing(about), 5):
            fail("'OK' did not close the about window")

    action(find(main, "push button", "Выход"), "Press")
    try:
        status = proc.wait(10)
    except subprocess.TimeoutExpired:
        sys.exit("atspi: the program did not end after 'Выход'")
    if status != 0:
        fail(f"exit code {status} after 'Выход'")
finally:
    if proc.poll() is None:
        proc.kill()
        proc.wait()

sys.exit(1 if failures else 0)
