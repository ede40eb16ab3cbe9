-- Headless render through the host: a new session on the dummy backend, one
-- MIDI track with the plug-in under test as its instrument and the phrase
-- generator in front of it, the master bus exported to a float WAV.
-- Every line starting with "session:" is read by run-ardour.sh.

local function env (name)
	local value = os.getenv (name)
	if not value or value == "" then
		print ("session: FAIL missing environment variable " .. name)
		quit ()
	end
	return value
end

local plugin_name = env ("OSTREL_PLUGIN_NAME")
-- LXVST (the default) or LV2, whose plug-ins the host finds by URI.
local plugin_type = ARDOUR.PluginType[os.getenv ("OSTREL_PLUGIN_TYPE") or "LXVST"]
local session_dir = env ("OSTREL_SESSION_DIR")
local export_dir = env ("OSTREL_EXPORT_DIR")
local rate = tonumber (env ("OSTREL_RATE"))
local length = tonumber (env ("OSTREL_RENDER_SECONDS"))
local preset = env ("OSTREL_EXPORT_PRESET")

local function fail (reason)
	print ("session: FAIL " .. reason)
	close_session ()
	quit ()
end

AudioEngine:set_backend ("None (Dummy)", "", "")
local session = create_session (session_dir, "realhost", rate)
if not session then
	print ("session: FAIL cannot create a session at " .. rate .. " Hz on the dummy backend")
	quit ()
end

local info = ARDOUR.LuaAPI.new_plugin_info (plugin_name, plugin_type)
if info:isnil () then fail ("the host does not list a plug-in named '" .. plugin_name .. "'") end

local tracks = Session:new_midi_track (
	ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1), ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
	true, info, nil, nil, 1, "Synth", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal,
	false, false)
if tracks:size () ~= 1 then fail ("new_midi_track made " .. tracks:size () .. " tracks") end
local track = tracks:front ()

local instrument = track:the_instrument ()
if instrument:isnil () then fail ("the track has no instrument") end
local plugin = instrument:to_insert ():plugin (0)
print ("session: instrument " .. instrument:name ())
print ("session: parameters " .. plugin:parameter_count ())

local generator = ARDOUR.LuaAPI.new_luaproc (Session, "Ostrel Test Phrase")
if generator:isnil () then fail ("the phrase generator script did not load") end
-- Processor 0 is the top of the track, ahead of the instrument.
if track:add_processor_by_index (generator, 0, nil, true) ~= 0 then
	fail ("the phrase generator could not be inserted before the instrument")
end

local export = Session:simple_export ()
export:set_name ("render")
export:set_folder (export_dir)
export:set_range (0, math.floor (length * rate + 0.5))
if not export:set_preset (preset) then fail ("export preset " .. preset .. " not found") end
if not export:check_outputs () then fail ("the master bus has no outputs to export") end
if not export:run_export () then fail ("the export did not run") end
print ("session: exported")
-- Lua's references to the track must go before the session: collected after
-- it, at the end of the script, they free the track's memory twice.
tracks, track, instrument, plugin, generator, export, info = nil, nil, nil, nil, nil, nil, nil
collectgarbage ()
close_session ()
