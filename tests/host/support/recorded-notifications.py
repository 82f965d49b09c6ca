# Prints, as JSON, the notifications that python3-dbusmock's notification daemon
# received on the session bus: summary, body, actions and hints of each Notify call.
import json

import dbus

bus = dbus.SessionBus()
daemon = bus.get_object('org.freedesktop.Notifications', '/org/freedesktop/Notifications')
notifications = []
for _, method, arguments in daemon.GetCalls(dbus_interface='org.freedesktop.DBus.Mock'):
    if method != 'Notify':
        continue
    app_name, _, _, summary, body, actions, hints, _ = arguments
    notifications.append({
        'appName': str(app_name),
        'summary': str(summary),
        'body': str(body),
        'actions': [str(action) for action in actions],
        'desktopEntry': str(hints.get('desktop-entry', '')),
    })
print(json.dumps(notifications))
