"""Where the controls sit in the editor (the main window's content), as (x, y, width, height)."""

KEYBOARD = (247, 99, 675, 174)  # the panel's keyboard picture; the panel starts at y 45
CHANNEL_BOX = (260, 398, 110, 22)
OCTAVE_BOX = (400, 398, 200, 22)  # the value box, which offers the octave for the keyboard
CONNECT = (343, 440, 94, 23)
SEND_DATA = (449, 440, 94, 23)
LOAD_FILE = (555, 440, 94, 23)
SAVE_FILE = (661, 440, 94, 23)
MAKER_LOGO = (34, 10, 87, 25)
PRODUCT_LOGO = (321, 8, 289, 37)
TOP_STRIP = (640, 10, 140, 30)  # bare surface between the product logo and the model box
TYPE_CAPTION = (120, 378, 110, 22)  # "Msg Type" above the type box
SUSTAIN_CAPTION = (719, 317, 40, 13)  # "Sus" under the sustain pedal input, in the panel


def picker_connect(width, height):
    """The output device picker's own "Connect" button in a picker of that size: the buttons sit
    in the bottom strip of 30 pixels, 10 pixels in from the right and the bottom edges."""
    return (width - 210, height - 40, 100, 30)


def picker_cancel(width, height):
    """The picker's "Cancel" button, the right-most of the bottom strip."""
    return (width - 110, height - 40, 100, 30)

MODEL_BOX = (803, 16, 150, 22)
TYPE_BOX = (120, 398, 110, 22)  # message type, or the keyboard's velocity curve
SUS_BOX = (630, 398, 110, 22)  # sustain polarity, or the keyboard's transposition

# The panel's controls other than the keyboard, in the editor's coordinates.
SUSTAIN_INPUT = (724, 290, 30, 28)
EXPRESSION_INPUT = (838, 290, 30, 28)
PITCH_WHEEL = (82, 267, 19, 49)
MOD_WHEEL = (147, 267, 19, 49)
KNOB_UPPER = (84, 69, 76, 39)
KNOB_LOWER = (84, 107, 76, 37)
MODE_BOX = (131, 16, 180, 22)  # the control mode, between the maker logo and the product logo
